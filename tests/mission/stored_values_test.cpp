// Stored values at and past the ends of their range: kill counters near the int limit, a
// negative wallet, an unlock index outside the campaign. The mission reads each within its
// range, says so once, and neither wraps nor stalls the campaign.
#include <climits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/mission/mission_fixture.h"

namespace dm::test {
namespace {

enum class Ending { Judged, Completed };

struct StoredCase {
  const char* name;
  int mission;
  std::vector<std::pair<const char*, int>> stored;    // before the mission is set up
  std::vector<std::pair<const char*, int>> counters;  // while it runs (set-up clears them)
  Ending ending;
  const char* hudAll;  // ZombieCounter after a frame
  const char* hudCash;
  std::vector<std::pair<const char*, int>> after;
  const char* complaint;  // the one log line, or null for none
  bool gameComplete;
};

TEST(StoredValues, AreReadWithinTheirRangeAndNeverWrap) {
  const StoredCase cases[] = {
      {"kills at the limit plus a barrel kill", 0, {}, {{"TotalKilledZombies", INT_MAX}, {"KilledByBarrel", 1}},
       Ending::Judged, "2147483647", "0", {{"TotalKilledZombies", INT_MAX}, {"Cash", kBonus}}, nullptr, false},
      {"all three counters at the limit", 0, {},
       {{"TotalKilledZombies", INT_MAX}, {"KilledByBarrel", INT_MAX}, {"KilledByGrenade", INT_MAX}}, Ending::Judged,
       "2147483647", "0", {{"TotalKilledZombies", INT_MAX}}, nullptr, false},
      {"counters at the low end stop there", 0, {}, {{"TotalKilledZombies", INT_MIN}, {"KilledByGrenade", -1}},
       Ending::Judged, "-2147483648", "0", {{"TotalKilledZombies", INT_MIN}, {"Cash", 0}}, nullptr, false},
      {"a full wallet keeps its bonus at the limit", 0, {{"Cash", INT_MAX}}, {{"TotalKilledZombies", 2}},
       Ending::Judged, "2", "2147483647", {{"Cash", INT_MAX}}, nullptr, false},
      {"a negative wallet reads as empty and the bonus pays from zero", 0, {{"Cash", -50}},
       {{"TotalKilledZombies", 2}}, Ending::Judged, "2", "0", {{"Cash", kBonus}},
       "store: \"Cash\" holds -50, outside 0..2147483647; reading 0", false},
      {"unlock index -1 still opens mission 2", 0, {{"UnlockedLevel", -1}}, {}, Ending::Completed, "0", "0",
       {{"UnlockedLevel", 1}}, "store: \"UnlockedLevel\" holds -1, outside 0..17; reading 0", false},
      {"unlock index 100 is the whole campaign", 17, {{"UnlockedLevel", 100}}, {}, Ending::Completed, "0", "0",
       {{"UnlockedLevel", 100}}, "store: \"UnlockedLevel\" holds 100, outside 0..17; reading 17", true},
      {"unlock index 100 replaying an early mission", 5, {{"UnlockedLevel", 100}}, {}, Ending::Completed, "0", "0",
       {{"UnlockedLevel", 100}}, "\"UnlockedLevel\" holds 100", false},
      {"the ends of the range are fine", 17, {{"UnlockedLevel", 17}, {"Cash", 0}}, {}, Ending::Completed, "0", "0",
       {{"UnlockedLevel", 17}}, nullptr, true},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    MissionScene s;
    s.store().setInt("SelectedLevel", c.mission);
    for (auto [key, value] : c.stored) s.store().setInt(key, value);
    s.build();
    s.game->StartGame();
    for (auto [key, value] : c.counters) s.store().setInt(key, value);
    s.frames(1);
    EXPECT_EQ(s.text("ZombieCounter"), c.hudAll);
    EXPECT_EQ(s.text("Cash"), c.hudCash);
    if (c.ending == Ending::Judged)
      s.game->CheckLevel();
    else
      s.game->LevelCompleted();
    s.game->LevelCompleted();  // a second ending reads the same values again, and says nothing new
    for (auto [key, value] : c.after) EXPECT_EQ(s.store().getInt(key), value) << key;
    EXPECT_EQ(s.shown("GameCompleteDG"), c.gameComplete);
    EXPECT_EQ(s.logged("store: \""), c.complaint ? 1u : 0u);
    if (c.complaint) {
      EXPECT_EQ(s.logged(c.complaint), 1u);
    }
  }
}

}  // namespace
}  // namespace dm::test
