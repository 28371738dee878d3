// PlayerTurn: turns the player about the vertical axis from the look input, and faces the
// ladder while climbing. For now only its enabled flag matters: the auto-walk switches it
// off so the view cannot be turned while the player is walked. Sends and answers nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

class PlayerTurn : public Component {
  DM_COMPONENT(PlayerTurn)
 public:
  bool climbing = false;
  glm::vec3 ladderforward{0.0f, 0.0f, -1.0f};
};

}  // namespace dm
