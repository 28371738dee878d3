// Turning the player's view to face a point at once: the heading through PlayerTurn, the
// pitch through CameraLook (within its clamps), both measured from the eye.
#pragma once

#include <glm/glm.hpp>

namespace dm {

class CameraLook;
class PlayerTurn;

struct ViewTurn {
  float yaw = 0.0f;    // the heading set, degrees
  float pitch = 0.0f;  // the pitch set, degrees, after the clamps
  bool clamped = false;  // the point lies beyond the pitch clamps
};

ViewTurn lookAtPoint(PlayerTurn& turn, CameraLook& look, const glm::vec3& eye, const glm::vec3& point);

}  // namespace dm
