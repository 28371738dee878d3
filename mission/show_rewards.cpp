/*
 * Copies five figures into their UI texts each frame through showNumber, which skips a null text
 * and rewrites one only when its figure has changed, so most frames cost just the lookups and the
 * formatting.
 */
#include "mission/show_rewards.h"

#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "mission/mission_info_handler.h"
#include "mission/text_number.h"
#include "progress/keys.h"

namespace dm {

void ShowRewards::onFrame() {
  const Store& s = store();
  showNumber(DistanceCovered.get(), s.getInt(keys::kDistanceCovered));
  showNumber(KilledWithBarrel.get(), s.getInt(keys::kKilledByBarrel));
  showNumber(TotalZombiesKilled.get(), s.getInt(keys::kTotalKilledZombies));
  // Looked up after the three store counters have been written, so those stay current even in a
  // scene without the handler; only the two reward texts depend on it.
  MissionInfoHandler* info = MissionInfoHandler::instance.get();
  if (!info) {
    world().errorOnce("ShowRewards.MissionInfoHandler",
                      "ShowRewards: no MissionInfoHandler in the scene; the reward figures stay blank");
    return;
  }
  showNumber(MissionReward.get(), info->missionReward);
  showNumber(BonusReward.get(), info->BonusReward);
}

void ShowRewards::reflect(TypeBuilder<ShowRewards>& t) {
  t.field("DistanceCovered", &ShowRewards::DistanceCovered);
  t.field("KilledWithBarrel", &ShowRewards::KilledWithBarrel);
  t.field("TotalZombiesKilled", &ShowRewards::TotalZombiesKilled);
  t.field("MissionReward", &ShowRewards::MissionReward);
  t.field("BonusReward", &ShowRewards::BonusReward);
}

}  // namespace dm
