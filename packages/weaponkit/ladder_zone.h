// LadderZone: a ladder's trigger. While a climber (the player controller) stands in it, keeps
// its climbladder set and refreshes ladderposition (a point on the ladder a little above or
// below the climber's feet: above while it looks level or up, below while it looks down) and
// ladderforward (toward the wall); on leaving, clears climbladder. The object's origin is the
// ladder's foot on the climbing side, its up the ladder's up and its forward (-Z) the wall.
#pragma once

#include "engine/core/component.h"

namespace dm {

class LadderClimber;

class LadderZone : public Component {
  DM_COMPONENT(LadderZone)
 public:
  float length = 4.0f;          // metres from the foot to the top rung
  float climbLead = 1.0f;       // how far above (or below) the feet the pull aims, metres
  float overTop = 0.6f;         // the pull goes this far past the top, so the feet clear the edge
  float lookDownPitch = -25.0f;  // looking lower than this (degrees) climbs down

  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void reflect(TypeBuilder<LadderZone>& t);

 private:
  void feed(LadderClimber& climber) const;
};

}  // namespace dm
