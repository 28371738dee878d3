// MissionInfoHandler: the current mission's two reward figures. The results panel shows both;
// CheckLevel pays BonusReward on a three-star completion. Registers itself as instance when
// it starts; sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class MissionInfoHandler : public Component {
  DM_COMPONENT(MissionInfoHandler)
 public:
  static inline Ref<MissionInfoHandler> instance;

  int missionReward = 0;  // shown on the results panel only; never paid
  int BonusReward = 0;    // the three-star bonus, paid into "Cash"

  void onStart() override { instance = this; }

  static void reflect(TypeBuilder<MissionInfoHandler>& t) {
    t.field("missionReward", &MissionInfoHandler::missionReward).field("BonusReward", &MissionInfoHandler::BonusReward);
  }
};

}  // namespace dm
