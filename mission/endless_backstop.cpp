#include "mission/endless_backstop.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

void EndlessBackstop::onFrame() {
  const SceneObject* a = Patch_1.get();
  const SceneObject* b = Patch_2.get();
  if (!a || !b) {
    world().errorOnce("EndlessBackstop.patches",
                      "EndlessBackstop: Patch_1 or Patch_2 is not set; the wall behind the run stays where it is");
    return;
  }
  glm::vec3 at = object().position();
  const float rear = std::min(a->position().x, b->position().x);
  if (at.x == rear) return;
  at.x = rear;
  object().setPosition(at);
}

}  // namespace dm
