/*
 * Turns body and camera toward a point, then reports the angles applied.
 */
#include "packages/weaponkit/look_at.h"

#include <cmath>

#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/player_turn.h"

namespace dm {

ViewTurn lookAtPoint(PlayerTurn& turn, CameraLook& look, const glm::vec3& eye, const glm::vec3& point) {
  const glm::vec3 d = point - eye;
  ViewTurn r;
  r.yaw = yawToward(d, turn.yaw());
  turn.setYaw(r.yaw);
  const float wanted = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  look.setPitch(wanted);
  // Read back after setPitch has clamped it: with default limits, 85 wanted becomes 80 and sets
  // clamped.
  r.pitch = look.rotationX;
  r.clamped = std::abs(r.pitch - wanted) > 1e-3f;
  return r;
}

}  // namespace dm
