// ShowRewards: fills the results panel of the level-complete dialog every frame from the
// store's mission counters and MissionInfoHandler's two reward figures. Sends and answers
// nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;

class ShowRewards : public Component {
  DM_COMPONENT(ShowRewards)
 public:
  Ref<Text> DistanceCovered;
  Ref<Text> KilledWithBarrel;
  Ref<Text> TotalZombiesKilled;
  Ref<Text> MissionReward;
  Ref<Text> BonusReward;

  void onFrame() override;

  static void reflect(TypeBuilder<ShowRewards>& t);
};

}  // namespace dm
