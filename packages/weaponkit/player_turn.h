// PlayerTurn: turns the player about the vertical axis from the "LookX" control (degrees
// right this frame), and while climbing turns it to face the ladder instead. The auto-walk
// switches it off so the view cannot be turned while the player is walked. Sends and answers
// nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

class PlayerTurn : public Component {
  DM_COMPONENT(PlayerTurn)
 public:
  float sensitivity = 1.0f;                    // multiplies the look control
  float ladderTurnSpeed = 240.0f;              // degrees a second toward the ladder while climbing
  bool climbing = false;                       // set by the player controller
  glm::vec3 ladderforward{0.0f, 0.0f, -1.0f};  // the way to face while climbing

  // The player's heading now, degrees (positive turns left, 0 faces -Z).
  float yaw() const;
  // Faces `degrees` at once (the console's lookat).
  void setYaw(float degrees);

  void onFrame() override;

  static void reflect(TypeBuilder<PlayerTurn>& t);
};

// The heading (degrees, as PlayerTurn::yaw) that faces along `direction`; `fallback` when it
// has no horizontal part.
float yawToward(const glm::vec3& direction, float fallback);

}  // namespace dm
