// LadderClimber: the ladder fields a ladder zone feeds on whoever climbs (the player
// controller). Set while the climber stands in a ladder's trigger, cleared on leaving it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

class LadderClimber : public Component {
 public:
  bool climbladder = false;                    // standing in a ladder zone
  glm::vec3 ladderposition{0.0f};              // the point on the ladder to be pulled toward
  glm::vec3 ladderforward{0.0f, 0.0f, -1.0f};  // the way to face while on the ladder

 protected:
  LadderClimber() = default;
};

}  // namespace dm
