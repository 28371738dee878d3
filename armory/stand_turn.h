// StandTurn: the armory's stand turns the weapon on show slowly about its upright axis, so the
// player sees it from every side.
#pragma once

#include "engine/core/component.h"

namespace dm {

class StandTurn : public Component {
  DM_COMPONENT(StandTurn)
 public:
  float degreesPerSecond = 35.0f;  // one turn in about ten seconds

  void onFrame() override;

  static void reflect(TypeBuilder<StandTurn>& t) { t.field("degreesPerSecond", &StandTurn::degreesPerSecond); }
};

}  // namespace dm
