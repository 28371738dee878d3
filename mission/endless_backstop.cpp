#include "mission/endless_backstop.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"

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
  clearBehind(rear);
}

void EndlessBackstop::clearBehind(float wallX) {
  zombies_.clear();
  world().findComponents(zombies_);
  Spawner* spawner = world().findComponent<Spawner>();
  for (AiAgent* zombie : zombies_) {
    SceneObject& body = zombie->object();
    if (body.position().x >= wallX) continue;
    // Left behind, not killed: it counts as gone from the wave, not as a kill. A dead one has
    // already left the spawner's play, which then ignores it.
    if (spawner) spawner->UnRegisterSpawnTarget(&body);
    body.setActive(false);
    world().remove(body);
  }
}

}  // namespace dm
