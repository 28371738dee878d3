#include "packages/weaponkit/player_turn.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "packages/touchinput/touch_input.h"

namespace dm {

float yawToward(const glm::vec3& direction, float fallback) {
  if (direction.x * direction.x + direction.z * direction.z < 1e-10f) return fallback;
  // Forward is -Z and a positive yaw turns left: yaw 90 faces -X.
  return glm::degrees(std::atan2(-direction.x, -direction.z));
}

float PlayerTurn::yaw() const {
  // Read back from the object each time: the start point, the auto-walk and the ladder all
  // turn the player too, and the heading must follow whoever turned it last.
  const glm::vec3 f = object().forward();
  return yawToward(f, 0.0f);
}

void PlayerTurn::setYaw(float degrees) { object().setRotation(math::fromEuler({0.0f, degrees, 0.0f})); }

void PlayerTurn::onFrame() {
  const float dt = clock().deltaTime();
  if (climbing) {
    const float now = yaw();
    const float want = yawToward(ladderforward, now);
    setYaw(now + math::moveToward(0.0f, math::deltaAngle(now, want), ladderTurnSpeed * dt));
    return;
  }
  if (clock().frameTime <= 0.0f) return;  // a paused game does not turn
  const float turn = TouchInput::of(world()).rawAxis("LookX") * sensitivity;
  if (turn != 0.0f) setYaw(yaw() - turn);
}

void PlayerTurn::reflect(TypeBuilder<PlayerTurn>& t) {
  t.field("sensitivity", &PlayerTurn::sensitivity);
  t.field("ladderTurnSpeed", &PlayerTurn::ladderTurnSpeed);
  t.field("climbing", &PlayerTurn::climbing);
}

}  // namespace dm
