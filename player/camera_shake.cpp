#include "player/camera_shake.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

float CameraShake::felt(float distance) const {
  if (reach <= 0.0f || distance >= reach) return 0.0f;
  return strength * (1.0f - distance / reach);
}

void CameraShake::onStart() {
  if (world().settings().get().reduceMotion) return;  // the player asked for a steady view
  // One search of the scene for the player a blast: it can be a long walk through a street.
  SceneObject* player = world().findWithTag("Player");
  if (!player) return;
  const float amount = felt(glm::distance(player->position(), object().position()));
  if (amount > 0.0f) start(Shake(amount, player));
}

Routine CameraShake::Shake(float amount, ObjectRef player) {
  for (int i = 0; i < jolts; ++i, amount *= settle)
    for (float sign : {1.0f, -1.0f}) {
      if (SceneObject* p = player.get()) p->broadcast("dorecoil", MessageArg(sign * amount));
      co_await nextFrame();
    }
}

}  // namespace dm
