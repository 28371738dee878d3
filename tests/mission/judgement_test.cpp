// CheckLevel and CheckDistance: every kind of mission judged against its row, stars, bonus,
// the fold of blast kills and the side missions.
#include <gtest/gtest.h>

#include "mission/show_rewards.h"
#include "tests/mission/mission_fixture.h"

namespace dm::test {
namespace {

// The three ways CheckLevel can judge a mission. Kills are checked before distance, so a mission
// short of both ends as FailedKills. The side mission never decides the outcome, only the stars
// and the bonus.
enum class Outcome { Complete, FailedKills, FailedDistance };

struct JudgementCase {
  const char* name;
  int mission;
  // Kills are those stored before the fold, without the blasts: a row with 3 kills, 2 by barrel
  // and 1 by grenade counts as 6.
  int kills, barrel, grenade, distance;
  // Null where the row stores no separate weapon count. Barrel and grenade side missions have none
  // either, as they are judged on the two blast counters.
  const char* sideKey;
  int sideValue;
  Outcome outcome;
  int stars;  // stored afterwards; 0: none
  bool sideMissionLogged;
};

// Most rows sit exactly on a limit or one below it, so a comparison changed from "at least" to
// "more than" shows up at once. In the last mission 77 + 23 make the 100 kills, but 23 grenades
// are one short for the side mission: two stars. A mission without a side mission gives three.
const JudgementCase kCases[] = {
    {"no kills stored fails", 0, 0, 0, 0, 0, nullptr, 0, Outcome::FailedKills, 0, false},
    {"one kill short", 0, 1, 0, 0, 0, nullptr, 0, Outcome::FailedKills, 0, false},
    {"kill-only mission met", 0, 2, 0, 0, 0, nullptr, 0, Outcome::Complete, 3, false},
    {"blast kills count towards the kills", 2, 3, 2, 1, 0, nullptr, 0, Outcome::Complete, 3, false},
    {"kills met, a metre short", 3, 12, 0, 0, 99, nullptr, 0, Outcome::FailedDistance, 0, false},
    {"both short: the kills are reported", 3, 11, 0, 0, 99, nullptr, 0, Outcome::FailedKills, 0, false},
    {"first route mission met", 3, 12, 0, 0, 100, nullptr, 0, Outcome::Complete, 3, false},
    {"revolver side mission one short", 5, 22, 0, 0, 145, "arms@revolver", 4, Outcome::Complete, 2, true},
    {"revolver side mission met", 5, 22, 0, 0, 145, "arms@revolver", 5, Outcome::Complete, 3, false},
    {"folded barrel kills make the kills and the side mission", 7, 20, 7, 3, 175, nullptr, 0, Outcome::Complete, 3,
     false},
    {"barrel side mission one short", 8, 35, 7, 0, 200, nullptr, 0, Outcome::Complete, 2, true},
    {"grenade side mission met", 10, 36, 0, 9, 250, nullptr, 0, Outcome::Complete, 3, false},
    {"shotgun side mission met", 11, 50, 0, 0, 270, "arms@shotgun2", 12, Outcome::Complete, 3, false},
    {"the other gun's kills do not count", 13, 63, 0, 0, 320, "arms@revolver", 40, Outcome::Complete, 2, true},
    {"SC rifle side mission met", 13, 63, 0, 0, 320, "arms@SCrifle", 16, Outcome::Complete, 3, false},
    {"last mission, grenades one short", 17, 77, 0, 23, 450, nullptr, 0, Outcome::Complete, 2, true},
    {"last mission, a metre short", 17, 100, 0, 24, 449, nullptr, 0, Outcome::FailedDistance, 0, false},
};

TEST(CheckLevel, JudgesEachMissionAgainstItsRow) {
  for (const JudgementCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MissionScene s;
    s.store().setInt("SelectedLevel", c.mission);
    s.store().setInt("Cash", 1000);
    s.build();
    s.game->StartGame();
    Store& st = s.store();
    // The counters go in after build(), which zeroes the kills, and stand for what was done during
    // the play.
    st.setInt("TotalKilledZombies", c.kills);
    st.setInt("KilledByBarrel", c.barrel);
    st.setInt("KilledByGrenade", c.grenade);
    st.setInt("DistanceCovered", c.distance);
    if (c.sideKey) st.setInt(c.sideKey, c.sideValue);

    s.game->CheckLevel();

    // The fold is stored whatever the outcome, so failed missions show the full total as well.
    EXPECT_EQ(st.getInt("TotalKilledZombies"), c.kills + c.barrel + c.grenade);
    EXPECT_EQ(s.shown("LevelCompleteDG"), c.outcome == Outcome::Complete);
    EXPECT_EQ(s.shown("LevelFailedDG"), c.outcome == Outcome::FailedKills);
    EXPECT_EQ(s.shown("LevelFailedDistance"), c.outcome == Outcome::FailedDistance);
    EXPECT_EQ(st.getInt(keys::stars2Level(c.mission)), c.stars);
    const bool bonus = c.stars == 3;
    EXPECT_EQ(st.getInt("Cash"), 1000 + (bonus ? kBonus : 0));
    EXPECT_EQ(s.shown("SideMissionStar"), bonus);
    EXPECT_EQ(s.logged("Side Mission Not Completed"), c.sideMissionLogged ? 1u : 0u);
    // This prefix matches both EventFail and EventComplete, so two endings of different kinds
    // would also be caught.
    EXPECT_EQ(s.logged("Analytics: Event"), 1u);  // exactly one ending
  }
}

TEST(CheckLevel, AReplayRewritesTheRatingSoAMissedSideMissionLowersIt) {
  struct Replay {
    int mission;
    int distance;
    const char* side;
    int sideFirst, sideReplay;
    int starsAfterReplay;
  };
  for (const Replay& r : {Replay{9, 220, "arms@revolver", 9, 0, 2}, Replay{3, 100, nullptr, 0, 0, 3},
                          Replay{5, 145, "arms@revolver", 5, 5, 3}}) {
    SCOPED_TRACE("mission " + std::to_string(r.mission));
    int cash = 0;
    // Each run gets a new scene, and only the cash and the three stars of the first run are
    // carried over. For mission 9 the first run pays the bonus; the replay, with 0 revolver kills,
    // drops to two stars and pays nothing.
    for (int run = 0; run < 2; ++run) {
      MissionScene s;
      s.store().setInt("SelectedLevel", r.mission);
      s.store().setInt("Stars2Level" + std::to_string(r.mission), run == 0 ? 0 : 3);
      s.store().setInt("Cash", cash);
      s.build();
      s.store().setInt("TotalKilledZombies", 100);
      s.store().setInt("DistanceCovered", r.distance);
      if (r.side) s.store().setInt(r.side, run == 0 ? r.sideFirst : r.sideReplay);
      s.game->CheckLevel();
      EXPECT_EQ(s.store().getInt(keys::stars2Level(r.mission)), run == 0 ? 3 : r.starsAfterReplay);
      // The bonus is paid on every three-star completion, replays included.
      const int paid = s.store().getInt("Cash") - cash;
      EXPECT_EQ(paid, s.store().getInt(keys::stars2Level(r.mission)) == 3 ? kBonus : 0);
      cash = s.store().getInt("Cash");
    }
  }
}

TEST(CheckLevel, BeyondTheCampaignOnlyFoldsTheCounters) {
  MissionScene s;
  s.build();
  // Set on the controller directly, because an 18 in the store would be brought back to 17 by the
  // set-up.
  s.game->SelectedLevels = 18;
  s.store().setInt("TotalKilledZombies", 5);
  s.store().setInt("KilledByBarrel", 2);
  s.game->CheckLevel();
  EXPECT_EQ(s.store().getInt("TotalKilledZombies"), 7);
  EXPECT_EQ(s.logged("Analytics: Event"), 0u);
  EXPECT_FALSE(s.shown("LevelCompleteDG"));
  EXPECT_FALSE(s.shown("LevelFailedDG"));
}

TEST(CheckLevel, ResultsPanelShowsTheFoldedTotalAndBothRewards) {
  MissionScene s;
  s.store().setInt("SelectedLevel", 7);
  s.build();
  SceneObject& panel = s.make("ResultsPanel");
  auto& rewards = panel.add<ShowRewards>();
  const char* names[] = {"R.Distance", "R.Barrel", "R.Total", "R.Mission", "R.Bonus"};
  // Paired by position with the names above: a field moved in one list must move in the other, or
  // the checks read the wrong text.
  Ref<Text>* fields[] = {&rewards.DistanceCovered, &rewards.KilledWithBarrel, &rewards.TotalZombiesKilled,
                         &rewards.MissionReward, &rewards.BonusReward};
  for (int i = 0; i < 5; ++i) *fields[i] = &s.make(names[i]).add<Text>();
  MissionInfoHandler::instance->missionReward = 2250;
  // 20 + 7 + 3 make the 30 kills the panel must show. The 7 by barrel also complete the side
  // mission, so the bonus appears.
  s.store().setInt("TotalKilledZombies", 20);
  s.store().setInt("KilledByBarrel", 7);
  s.store().setInt("KilledByGrenade", 3);
  s.store().setInt("DistanceCovered", 180);
  s.game->CheckLevel();
  s.frames(1);  // time scale 0: the panel still refreshes
  EXPECT_EQ(s.text("R.Total"), "30");
  EXPECT_EQ(s.text("R.Barrel"), "7");
  EXPECT_EQ(s.text("R.Distance"), "180");
  EXPECT_EQ(s.text("R.Mission"), "2250");
  EXPECT_EQ(s.text("R.Bonus"), std::to_string(kBonus));
}

// On a route mission the first check sets the latch even when the distance falls short, as mission
// 3 at 99 m shows: latched but never judged. Mission 2 has no route, so 500 m there neither latch
// nor judge.
TEST(CheckDistance, ASuccessfulCheckSchedulesOneJudgementOnceOnlyOnRouteMissions) {
  struct Case {
    int mission;
    int distance;
    bool judged;
    bool latched;
  };
  for (const Case& c : {Case{3, 100, true, true}, Case{3, 99, false, true}, Case{17, 450, true, true},
                        Case{2, 500, false, false}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " at " + std::to_string(c.distance));
    MissionScene s;
    s.store().setInt("SelectedLevel", c.mission);
    s.build();
    s.game->StartGame();
    // Enough kills for each of these missions, so that the distance alone decides.
    s.store().setInt("TotalKilledZombies", 200);
    s.store().setInt("DistanceCovered", c.distance);
    s.game->CheckDistance();
    s.game->CheckDistance();  // the latch: a second check does nothing
    EXPECT_EQ(s.game->MissionIsCompleted, c.latched);
    // The judgement is due 1.5 s after the check: not there at 1.4 s, there at 1.6 s. Had the
    // second check scheduled another, the event count below could reach 2.
    s.seconds(1.4);
    EXPECT_FALSE(s.shown("LevelCompleteDG"));
    s.seconds(0.2);
    EXPECT_EQ(s.shown("LevelCompleteDG"), c.judged);
    EXPECT_EQ(s.logged("Analytics: Event"), c.judged ? 1u : 0u);
  }
}

}  // namespace
}  // namespace dm::test
