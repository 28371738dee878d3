// Key families: the writer and every reader build the same text from a prefix and a number.
#include <climits>

#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "progress/keys.h"

namespace dm::keys {
namespace {

TEST(KeyFamilies, JoinPrefixAndPlainDecimal) {
  // The number is written plainly, without padding: 5 gives "Stars2Level5" and 17 gives
  // "Stars2Level17". A gunKills key is the gun's own text with nothing added.
  const std::pair<std::string, const char*> cases[] = {
      {stars2Level(0), "Stars2Level0"},
      {stars2Level(5), "Stars2Level5"},
      {stars2Level(17), "Stars2Level17"},
      {weaponOwned(WeaponCategory::Rifle, 0), "Rifle0"},
      {weaponOwned(WeaponCategory::Rifle, 12), "Rifle12"},
      {weaponOwned(WeaponCategory::Pistol, 1), "Pistol1"},
      {weaponOwned(WeaponCategory::Melee, 3), "Melee3"},
      {weaponOwned(WeaponCategory::Grenade, 2), "Grenade2"},
      {gun(0), "Gun0"},
      {gun(6), "Gun6"},
      {std::string(gunKills("arms@revolver")), "arms@revolver"},
  };
  for (const auto& [built, want] : cases) EXPECT_EQ(built, want);
}

TEST(KeyFamilies, ReadModifyWriteStartsFromZeroForAnAbsentKey) {
  Store store;
  // The absent key counts as 0, so the first call returns 0 + 100 and the second adds to the
  // stored 100. The last read spells the key out, which ties kCash to the text "Cash".
  EXPECT_EQ(addInt(store, kCash, 100), 100);
  EXPECT_EQ(addInt(store, kCash, 500), 600);
  EXPECT_EQ(store.getInt("Cash"), 600);
}

TEST(KeyFamilies, ReadModifyWriteStopsAtTheEndsOfTheIntRange) {
  struct Case {
    int stored;
    int delta;
    int after;
  };
  // A sum past either end sticks there: INT_MAX - 5 plus 100 gives INT_MAX. INT_MAX plus INT_MIN
  // fits the range, so it must come out as an exact -1.
  const Case cases[] = {{INT_MAX, 1, INT_MAX},        {INT_MAX - 5, 100, INT_MAX}, {INT_MIN, -1, INT_MIN},
                        {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, -1},     {-3, 5, 2}};
  for (const Case& c : cases) {
    Store store;
    store.setInt(kKilledByBarrel, c.stored);
    EXPECT_EQ(addInt(store, kKilledByBarrel, c.delta), c.after) << c.stored << " + " << c.delta;
    EXPECT_EQ(store.getInt(kKilledByBarrel), c.after);
  }
}

// Missions run from 0 to 17: a stored 18 plays 17 and a stored -1 plays 0.
TEST(SelectedMission, AValueOutsideTheCampaignPlaysTheNearestMission) {
  const std::pair<int, int> cases[] = {{0, 0}, {7, 7}, {17, 17}, {18, 17}, {1000000, 17}, {-1, 0}, {INT_MIN, 0}};
  for (auto [stored, played] : cases) EXPECT_EQ(playableMission(stored), played) << stored;
}

}  // namespace
}  // namespace dm::keys
