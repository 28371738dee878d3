// Grenade crates on the grenade missions' routes: enough grenades for the side mission at one
// head a throw, all lying where the route runs, and none on the other missions.
#include <string>

#include <gtest/gtest.h>

#include "content/gameplay/grenade_crates.h"
#include "content/gameplay/mission_table.h"
#include "mission/objectives.h"
#include "player/weapon_selector.h"
#include "progress/keys.h"

namespace dm::content {
namespace {

TEST(GrenadeCrates, TheGrenadeMissionsCarryEnoughOnTheirRoutesAndNoOtherDoes) {
  const MissionTable table = builtinMissionTable();
  int grenadeMissions = 0;
  for (int m = 0; m < static_cast<int>(table.missions.size()); ++m) {
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    const mission::Objective& rule = *mission::objectiveFor(m);
    const std::vector<float> crates = grenadeCrateLayout(m, table.missions[static_cast<std::size_t>(m)]);
    if (rule.sideCounter != keys::kKilledByGrenade) {
      EXPECT_TRUE(crates.empty());
      continue;
    }
    ++grenadeMissions;
    const int grenades = weaponselector::kGrenadesAtStart + 3 * static_cast<int>(crates.size());
    EXPECT_GE(grenades, rule.sideThreshold) << "a head a throw makes the side mission";
    for (float at : crates) {
      EXPECT_GE(at, 20.0f) << "out of the start's way";
      EXPECT_LT(at, static_cast<float>(rule.distance)) << "short of the route's end";
    }
  }
  EXPECT_EQ(grenadeMissions, 4);
}

}  // namespace
}  // namespace dm::content
