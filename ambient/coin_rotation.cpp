#include "ambient/coin_rotation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"

namespace dm {

void CoinRotation::onFrame() {
  if (rotation == 0.0f) return;
  SceneObject& o = object();
  const glm::quat turn = glm::angleAxis(glm::radians(rotation), glm::vec3(0.0f, 1.0f, 0.0f));
  // Renormalised each turn: a pickup spins for a whole mission, and rounding would creep in.
  o.setRotation(glm::normalize(turn * o.rotation()));
}

}  // namespace dm
