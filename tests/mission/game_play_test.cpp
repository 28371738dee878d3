// The mission controller: set-up, start, the endings, the unlock rule, the clock text and the
// judgement of every kind of mission.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "mission/mission_clock.h"
#include "tests/mission/mission_fixture.h"

namespace dm::test {
namespace {

// Being a MissionScene itself, the fixture lets a test body use game, store() and world()
// directly. Nothing is built until the test calls build(), which leaves room to fill the store
// first; the selected mission has to be stored by then. Tests that loop over cases make a fresh
// MissionScene for each instead, so no ending carries over.
class GamePlayTest : public ::testing::Test, public MissionScene {};

// --- Set-up and start ---------------------------------------------------------------------------

TEST(GamePlaySetUp, FreshStoreSetsUpMissionZeroAndClearsLastMissionsCounters) {
  MissionScene s;
  // These are stored before build(), as if left by the last mission. The set-up must zero the
  // three kill counters but keep the cash, which the panel then shows.
  s.store().setInt("TotalKilledZombies", 9);
  s.store().setInt("KilledByBarrel", 4);
  s.store().setInt("KilledByGrenade", 2);
  s.store().setInt("Cash", 1234);
  s.build();
  GamePlay& g = *s.game;
  EXPECT_EQ(g.SelectedLevels, 0);
  EXPECT_EQ(g.Player->position(), glm::vec3(0.0f, 0.0f, 5.0f));
  for (int m = 0; m < keys::kMissionCount; ++m)
    EXPECT_EQ(g.Objectives[m]->activeSelf(), m == 0) << "objective panel " << m;
  EXPECT_TRUE(s.shown("ObjectiveDG"));
  // The mission's content stays hidden behind the objective panel until StartGame.
  EXPECT_FALSE(s.shown("Levels0"));
  EXPECT_FLOAT_EQ(g.totaltime, 60.0f);
  EXPECT_EQ(s.text("TotalZombiesTxt"), "100");
  EXPECT_EQ(s.text("RequiredDistanceTxt"), "200");
  EXPECT_EQ(s.text("Cash"), "1234");
  for (const char* key : {"TotalKilledZombies", "KilledByBarrel", "KilledByGrenade"}) EXPECT_EQ(s.store().getInt(key), 0);
  for (const char* counter : {"ZombieCounter", "TotalKilledZombies", "DistanceCoveredTxt"}) EXPECT_EQ(s.text(counter), "0");
  // One of the two skies, on the camera and in the fog alike.
  const glm::vec4 sky = g.Camera->get<dm::Camera>()->backgroundColor;
  EXPECT_TRUE(sky == glm::vec4(48 / 255.0f, 46 / 255.0f, 219 / 255.0f, 1.0f) ||
              sky == glm::vec4(226 / 255.0f, 143 / 255.0f, 118 / 255.0f, 1.0f));
  EXPECT_TRUE(g.bConverted);
  EXPECT_EQ(s.world().render().fogColor, sky);
}

TEST(GamePlaySetUp, StoredIndexOutsideTheCampaignPlaysTheNearestMissionAndSaysSo) {
  // The campaign runs from 0 to 17, so 40 is brought down to 17 and -3 up to 0.
  for (auto [stored, played] : {std::pair{40, 17}, {-3, 0}}) {
    MissionScene s;
    s.store().setInt("SelectedLevel", stored);
    s.build();
    EXPECT_EQ(s.game->SelectedLevels, played);
    EXPECT_EQ(s.logged("which is no mission"), 1u);
    EXPECT_TRUE(s.game->Objectives[played]->activeSelf());
  }
}

TEST_F(GamePlayTest, StartGameRunsTheMissionContentAndTheIdlePrompt) {
  store().setInt("SelectedLevel", 6);
  build();
  world().time().setRunning(0.0f);  // a slow motion left behind: the start runs at full speed
  game->StartGame();
  EXPECT_FALSE(shown("ObjectiveDG"));
  EXPECT_TRUE(shown("Levels6"));
  EXPECT_FALSE(shown("Levels5"));
  EXPECT_TRUE(idle->StartTimer);
  EXPECT_TRUE(game->timecheck);
  EXPECT_EQ(world().timeScale(), 1.0f);
}

TEST_F(GamePlayTest, CountersFollowTheStoreEveryFrameAlsoWhenFrozen) {
  build();
  // Time stands still here, so the texts can only change if their refresh does not depend on game
  // time.
  world().time().hold("pause");
  store().setInt("TotalKilledZombies", 5);
  store().setInt("KilledByBarrel", 2);
  store().setInt("KilledByGrenade", 1);
  store().setInt("DistanceCovered", 37);
  frames(1);
  EXPECT_EQ(text("TotalKilledZombies"), "5");
  // ZombieCounter adds the blast kills, 5 + 2 + 1 = 8, while the TotalKilledZombies text shows the
  // stored 5. The store itself is not folded until CheckLevel.
  EXPECT_EQ(text("ZombieCounter"), "8");
  EXPECT_EQ(text("DistanceCoveredTxt"), "37");
}

// --- The endings --------------------------------------------------------------------------------

struct FailureCase {
  // The ending is called by this name through GamePlay::call, not as a C++ method, so a renamed
  // operation fails the test at run time and not at compile time.
  const char* operation;
  const char* dialog;
  // False for the time-out alone: it leaves the idle timer running and its image as it was.
  bool stopsIdlePrompt;
};

TEST_F(GamePlayTest, EveryFailureEndingFreezesTheMissionAndReportsOnce) {
  const FailureCase cases[] = {{"LevelFailed", "LevelFailedDG", true},
                               {"LevelFailed_Distance", "LevelFailedDistance", true},
                               {"LevelFailed_Died", "LevelFailedDied", true},
                               {"Time_Over", "TimeOverDG", false}};
  for (const FailureCase& c : cases) {
    MissionScene s;
    s.store().setInt("SelectedLevel", 4);
    s.build();
    s.game->StartGame();
    // Shown by hand, so that an ending which stops the idle prompt has an image to hide.
    s.idle->GoImage->setActive(true);
    SCOPED_TRACE(c.operation);
    std::string why;
    ASSERT_TRUE(s.game->call(c.operation, {}, why)) << why;
    // Going through all five dialogs also catches an ending that opens a second one beside its
    // own.
    for (const char* d : {"LevelFailedDG", "LevelFailedDistance", "LevelFailedDied", "TimeOverDG", "LevelCompleteDG"})
      EXPECT_EQ(s.shown(d), std::string(d) == c.dialog) << d;
    EXPECT_FALSE(s.game->timecheck);
    EXPECT_EQ(s.world().timeScale(), 0.0f);
    EXPECT_TRUE(s.played("level_fail"));
    EXPECT_EQ(s.idle->StartTimer, !c.stopsIdlePrompt);
    EXPECT_EQ(s.idle->GoImage->activeSelf(), !c.stopsIdlePrompt);
    EXPECT_EQ(s.logged("Interstitial requested"), 1u);
    EXPECT_EQ(s.logged("Analytics: EventFail(4)"), 1u);
    EXPECT_EQ(s.store().getInt("UnlockedLevel"), 0);
  }
}

TEST_F(GamePlayTest, ThePlayersDeathEventAgainAndAgainEndsTheMissionOnce) {
  MissionScene s;
  s.build();
  s.game->StartGame();
  // A dead player can still be hit. The blows after the first must not ask for another ad, send
  // another event or play the sound again.
  for (int blow = 0; blow < 3; ++blow) s.game->LevelFailed_Died();
  EXPECT_TRUE(s.shown("LevelFailedDied"));
  EXPECT_EQ(s.logged("Interstitial requested"), 1u);
  EXPECT_EQ(s.logged("Analytics: EventFail(0)"), 1u);
  int failSounds = 0;
  // The comparison adds 1 for each matching clip and 0 for the others.
  for (const SoundEvent& e : s.world().audio().history()) failSounds += e.clip.name == "level_fail";
  EXPECT_EQ(failSounds, 1);
}

// The frontier is the stored UnlockedLevel. It moves up by one only when the mission played equals
// it and is not the last: 5 with 5 open gives 6, 3 with 6 open stays 6, and 17 with 17 open stays
// 17 and shows the game-complete dialog instead. The rating prompt does not depend on the
// frontier, since mission 2 shows it with 9 open.
struct UnlockCase {
  int mission;
  int unlockedBefore;
  int unlockedAfter;
  bool gameComplete;
  bool rateUs;
};

TEST(GamePlayUnlock, CompletingAMissionOpensTheNextOnlyFromTheFrontier) {
  const UnlockCase cases[] = {
      {0, 0, 1, false, false},  {5, 5, 6, false, false},   {3, 6, 6, false, false}, {16, 16, 17, false, false},
      {17, 17, 17, true, false}, {12, 17, 17, false, false}, {4, 4, 5, false, true},  {14, 14, 15, false, true},
      {2, 9, 9, false, true},    {9, 9, 10, false, true},
  };
  for (const UnlockCase& c : cases) {
    MissionScene s;
    s.store().setInt("SelectedLevel", c.mission);
    s.store().setInt("UnlockedLevel", c.unlockedBefore);
    s.build();
    s.game->StartGame();
    s.game->LevelCompleted();
    SCOPED_TRACE("mission " + std::to_string(c.mission) + " with " + std::to_string(c.unlockedBefore) + " open");
    EXPECT_EQ(s.store().getInt("UnlockedLevel"), c.unlockedAfter);
    EXPECT_TRUE(s.shown("LevelCompleteDG"));
    EXPECT_EQ(s.shown("GameCompleteDG"), c.gameComplete);
    EXPECT_EQ(s.shown("RateUsDG"), c.rateUs);
    EXPECT_TRUE(s.played("level_complete"));
    EXPECT_EQ(s.world().timeScale(), 0.0f);
    EXPECT_FALSE(s.idle->StartTimer);
    EXPECT_EQ(s.logged("Analytics: EventComplete(" + std::to_string(c.mission) + ")"), 1u);
  }
}

TEST(GamePlayUnlock, ReplayingMissionZeroThreeTimesOpensOnlyMissionOne) {
  MissionScene s;
  s.build();
  // The first completion finds mission 0 at frontier 0 and opens 1. After that mission 0 lies
  // behind the frontier, so repeating it must add nothing.
  for (int i = 0; i < 3; ++i) s.game->LevelCompleted();
  EXPECT_EQ(s.store().getInt("UnlockedLevel"), 1);
}

TEST(GamePlayUnlock, ACompletionIsOnDiskBeforeTheFrameEnds) {
  // The stars, the bonus and the unlock must not wait for the frame's commit: a power cut or
  // a kill right after the dialog shows would otherwise lose a finished mission.
  TempDir dir;
  // The directory is declared before the scene, so it is destroyed after it and the store's file
  // stays in place for as long as the scene lives.
  MissionScene s(dir.path());
  s.build();
  s.game->StartGame();
  // Written just before the completion with no frame in between, so the write to disk has to take
  // along values that are still pending, not just the unlock.
  s.store().setInt("Stars2Level0", 3);
  s.game->LevelCompleted();
  Log log;
  log.setEcho(false);
  // A second, read-only store on the same file sees only what has reached the disk; asking the
  // scene's own store would prove nothing. The log is declared first because this store holds a
  // pointer to it.
  Store saved(dir.path() / "progress.db", &log, StoreAccess::ReadOnly);
  EXPECT_EQ(saved.getInt("UnlockedLevel"), 1);
  EXPECT_EQ(saved.getInt("Stars2Level0"), 3);
}

TEST(GamePlayAnalytics, WithoutTheHooksAMissionEndsTheSameWay) {
  MissionScene s;
  s.build(/*withAnalytics=*/false);
  // Stored after build(), which zeroes the kill counters. Two kills are just enough for mission 0.
  s.store().setInt("TotalKilledZombies", 2);
  s.game->CheckLevel();
  EXPECT_TRUE(s.shown("LevelCompleteDG"));
  EXPECT_EQ(s.store().getInt("UnlockedLevel"), 1);
  EXPECT_EQ(s.logged("Analytics:"), 0u);
}

// --- Moving on ----------------------------------------------------------------------------------

TEST_F(GamePlayTest, NextLevelStoresTheNextMissionReloadsAndAsksForAnAd) {
  store().setInt("SelectedLevel", 7);
  build();
  game->LevelCompleted();
  game->Next_Level();
  EXPECT_EQ(store().getInt("SelectedLevel"), 8);
  EXPECT_EQ(world().timeScale(), 1.0f);
  // One request comes from the completion and one from moving on.
  EXPECT_EQ(logged("Interstitial requested"), 2u);
  // The load takes effect with the next frame, whereas the stored mission and the time scale are
  // already right before it.
  frames(1);
  EXPECT_NE(world().find("reloaded GamePlay"), nullptr);
}

TEST_F(GamePlayTest, NextLevelAfterTheLastMissionSelectsNothing) {
  store().setInt("SelectedLevel", 17);
  build();
  // With no mission 18 to go to, the call must neither store an index nor reload the scene, only
  // log.
  game->Next_Level();
  frames(1);
  EXPECT_EQ(store().getInt("SelectedLevel"), 17);
  EXPECT_EQ(world().find("reloaded GamePlay"), nullptr);
  EXPECT_EQ(logged("Next_Level after the last mission"), 1u);
}

TEST_F(GamePlayTest, RestartAndMainMenuThawTimeAndLoadAtOnce) {
  store().setInt("SelectedLevel", 3);
  build();
  game->Pause();
  game->Restart();
  EXPECT_EQ(world().timeScale(), 1.0f);
  frames(1);
  EXPECT_NE(world().find("reloaded GamePlay"), nullptr);
  EXPECT_EQ(store().getInt("SelectedLevel"), 3);
}

TEST_F(GamePlayTest, MainMenuAlsoThawsTimeAndLoadsAtOnce) {
  build();
  game->LevelFailed();
  game->MainMenu();
  EXPECT_EQ(world().timeScale(), 1.0f);
  frames(1);
  EXPECT_NE(world().find("reloaded MainMenu"), nullptr);
}

// A way out to a scene the build does not hold must not thaw the mission behind its dialog.
TEST(GamePlayLeaving, ASceneNotInTheBuildLeavesTheMissionFrozenAndSaysSoOnce) {
  // Each case pairs an ending, which freezes the mission and opens a dialog, with a way out whose
  // scene is removed from the build. The pointers to members let one loop drive all the pairs.
  struct Case {
    const char* name;
    const char* missing;
    void (GamePlay::*ending)();
    const char* dialog;
    void (GamePlay::*leave)();
  };
  const Case cases[] = {
      {"main menu from the pause", "MainMenu", &GamePlay::Pause, "PauseDG", &GamePlay::MainMenu},
      {"main menu from a failure", "MainMenu", &GamePlay::LevelFailed_Died, "LevelFailedDied", &GamePlay::MainMenu},
      {"main menu from a completion", "MainMenu", &GamePlay::LevelCompleted, "LevelCompleteDG", &GamePlay::MainMenu},
      {"restart from the time-out", "GamePlay", &GamePlay::Time_Over, "TimeOverDG", &GamePlay::Restart},
      {"next mission from a completion", "GamePlay", &GamePlay::LevelCompleted, "LevelCompleteDG",
       &GamePlay::Next_Level},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionScene s;
    std::erase(s.scenesInBuild, c.missing);
    s.store().setInt("SelectedLevel", 4);
    s.build();
    s.game->StartGame();
    (s.game->*c.ending)();
    // Counted after the ending, because an ending asks for an ad of its own; only a request made
    // by the failed way out would raise the number.
    const std::size_t adsBefore = s.logged("Interstitial requested");
    (s.game->*c.leave)();
    (s.game->*c.leave)();  // pressed again: still one line
    s.frames(2);
    EXPECT_EQ(s.world().timeScale(), 0.0f);
    EXPECT_TRUE(s.shown(c.dialog));
    // For Next_Level this means that the scene is looked up before the next index is stored.
    // Otherwise the store would say 5 while mission 4 is still on screen.
    EXPECT_EQ(s.store().getInt("SelectedLevel"), 4);
    EXPECT_EQ(s.logged("Interstitial requested"), adsBefore);
    EXPECT_NE(s.world().findAny("GamePlay"), nullptr);
    EXPECT_EQ(s.logged(std::string("scene \"") + c.missing + "\" is not in the build"), 1u);
  }
}

TEST_F(GamePlayTest, RateUsOpensThisGamesStorePageAndLinksOpenTheirAddress) {
  build();
  world().device().packageId = "com.deadmile.test";
  game->RateUs();
  game->GameLinks("https://store.example/dev");
  game->GameLinks("file:///etc/passwd");  // not a web address: the device refuses it
  const std::vector<std::string> want = {"https://store.example/details?id=com.deadmile.test", "https://store.example/dev"};
  // The whole list is compared, so the refused link must leave no entry and the other two must
  // come in the order of the calls.
  EXPECT_EQ(world().device().openedUrls(), want);
}

// --- Pause and the scheduled judgement -----------------------------------------------------------

TEST_F(GamePlayTest, LosingTheWindowMidMissionPausesOnlyARunningMission) {
  build();
  world().focusLost();  // on the objective panel: nothing to pause yet
  frames(1);
  world().focusGained();
  EXPECT_FALSE(shown("PauseDG"));
  EXPECT_FLOAT_EQ(world().timeScale(), 1.0f);
  game->StartGame();
  frames(1);
  // Now that the mission runs, the loss of focus must open the pause dialog within a frame.
  // Regaining focus does not close it; only Resume does.
  world().focusLost();
  frames(1);
  EXPECT_TRUE(shown("PauseDG"));
  world().focusGained();
  EXPECT_FLOAT_EQ(world().timeScale(), 0.0f) << "focus back: the dialog still holds the mission";
  game->Resume();
  frames(3);  // the same loss is answered once
  EXPECT_FALSE(shown("PauseDG"));
  EXPECT_FLOAT_EQ(world().timeScale(), 1.0f);
}

TEST_F(GamePlayTest, ResumeBehindAnEndingLeavesTheMissionEnded) {
  build();
  game->StartGame();
  game->LevelFailed_Died();
  game->Pause();  // the HUD's pause button, still reachable behind the dialog
  game->Resume();
  frames(1);
  // Resume may lift only what Pause put on. If it simply set the time scale back to 1, the mission
  // would run on behind its failure dialog.
  EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);
  EXPECT_TRUE(shown("LevelFailedDied"));
}

// The head explosion's slow motion: down and back up in real time, with a short game-time wait
// at the bottom, writing the running scale and the physics step length as it goes.
class SlowMotionCurve : public Component {
  DM_COMPONENT(SlowMotionCurve)
 public:
  // Set once the wait at the bottom is over, so that a test can choose to pause on the way up.
  bool speedingUp = false;
  bool done = false;
  float lowest = 1.0f;

  // The slow-down closes a fifth of the gap to 0.01 at each step: 1.0, 0.802, 0.644 and so on. It
  // would only creep towards 0.01, so the loop stops at 0.012, after about 28 steps. The way up
  // closes a tenth of the gap to 1.02, a target above 1.0 for the same reason, and the last set()
  // removes the overshoot.
  Routine run() {
    while (world().time().running() > 0.012f) {
      co_await realSeconds(0.02);
      set(world().time().running() + (0.01f - world().time().running()) * 0.2f);
    }
    // This wait counts game time: at a scale of about 0.012 its 0.03 s last some 2.5 s of real
    // time, and at a scale of 0 it never ends.
    co_await seconds(0.03);
    speedingUp = true;
    while (world().time().running() < 1.0f) {
      co_await realSeconds(0.02);
      set(world().time().running() + (1.02f - world().time().running()) * 0.1f);
    }
    set(1.0f);
    done = true;
  }

 private:
  // The physics step shrinks with the scale, 0.02 s at full speed and 0.01 s at half, so the curve
  // must end at exactly 1.0 to give back the normal step.
  void set(float scale) {
    world().time().setRunning(scale);
    world().clock().physicsStepLength = world().time().running() * 0.02f;
    lowest = std::min(lowest, world().time().running());
  }
};

TEST(GamePlayPause, ASlowMotionCurveRunsOnUnderThePauseDialogWithoutUnfreezingTheMission) {
  for (const bool pauseWhileSpeedingUp : {false, true}) {
    SCOPED_TRACE(pauseWhileSpeedingUp ? "paused while speeding up" : "paused while slowing down");
    MissionScene s;
    s.build();
    s.game->StartGame();
    s.store().setInt("TotalKilledZombies", 2);
    // Scheduled in game time. The slow-down and the wait use up less than 0.5 s of it, so the
    // judgement is still to come when the pause begins, which the assertion before Pause()
    // confirms.
    s.game->DelayLevelComplete(0.5f);
    auto& curve = s.world().findAny("GamePlay")->add<SlowMotionCurve>();
    curve.start(curve.run());
    // The limit of 600 frames keeps a curve that never turns from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 600 && pauseWhileSpeedingUp && !curve.speedingUp; ++i) s.frames(1);
    ASSERT_EQ(curve.speedingUp, pauseWhileSpeedingUp);
    ASSERT_FALSE(s.shown("LevelCompleteDG"));
    s.game->Pause();

    const Clock& clock = s.world().clock();
    // Copied, because clock is a reference to the live object and would show no difference later.
    const double gameTime = clock.gameTime;
    const std::uint64_t steps = clock.physicsStepCount;
    int thawedFrames = 0;
    for (int i = 0; i < 180; ++i) {  // three seconds of real time
      s.frames(1);
      if (s.world().timeScale() != 0.0f) ++thawedFrames;
    }
    // The curve keeps changing running() all this time, while timeScale(), the value the mission
    // goes by, must stay 0. The two have to remain separate, or each step of the curve would thaw
    // the paused mission.
    EXPECT_EQ(thawedFrames, 0);
    EXPECT_EQ(clock.gameTime, gameTime);
    EXPECT_EQ(clock.physicsStepCount, steps);
    EXPECT_TRUE(s.shown("PauseDG"));
    EXPECT_FALSE(s.shown("LevelCompleteDG")) << "the scheduled judgement ran under the pause";
    // The curve itself went on in real time: down to its floor, or all the way back up.
    if (pauseWhileSpeedingUp) {
      EXPECT_TRUE(curve.done);
      EXPECT_FLOAT_EQ(s.world().time().running(), 1.0f);
    } else {
      // Three seconds of real time are ample for the 28 or so steps down, so the curve must have
      // reached the bottom.
      EXPECT_LE(curve.lowest, 0.012f);
      EXPECT_FALSE(curve.done) << "its game-time wait at the bottom must stand still";
    }

    s.game->Resume();
    s.seconds(1.0);
    EXPECT_TRUE(curve.done);
    EXPECT_FLOAT_EQ(clock.physicsStepLength, 0.02f);
    EXPECT_TRUE(s.shown("LevelCompleteDG"));
  }
}

TEST_F(GamePlayTest, TheBackKeyPausesARunningMissionAndResumesIt) {
  build();
  game->StartGame();
  frames(1);
  world().controls().press("Back");
  frames(1);
  EXPECT_TRUE(shown("PauseDG"));
  EXPECT_FLOAT_EQ(world().timeScale(), 0.0f);
  // The sound is paused and resumed along with the mission, not only the clock.
  EXPECT_TRUE(world().audio().paused);
  frames(3);  // one press, one pause: held frames do not toggle it back
  EXPECT_TRUE(shown("PauseDG"));
  world().controls().press("Back");
  frames(1);
  EXPECT_FALSE(shown("PauseDG"));
  EXPECT_FLOAT_EQ(world().timeScale(), 1.0f);
  EXPECT_FALSE(world().audio().paused);
}

TEST(GamePlayBackKey, DoesNothingOnTheObjectivePanelOrBehindAnEnding) {
  const std::pair<const char*, void (GamePlay::*)()> endings[] = {
      {"LevelCompleteDG", &GamePlay::LevelCompleted}, {"LevelFailedDG", &GamePlay::LevelFailed},
      {"LevelFailedDistance", &GamePlay::LevelFailed_Distance}, {"LevelFailedDied", &GamePlay::LevelFailed_Died},
      {"TimeOverDG", &GamePlay::Time_Over}};
  {
    SCOPED_TRACE("objective panel");
    MissionScene s;
    s.build();
    // Whatever the scale is before the start, Back must leave it alone, so it is compared with
    // itself and not with a fixed number.
    const float before = s.world().timeScale();
    s.world().controls().press("Back");
    s.frames(1);
    EXPECT_FALSE(s.shown("PauseDG"));
    EXPECT_TRUE(s.shown("ObjectiveDG"));
    EXPECT_EQ(s.world().timeScale(), before);
  }
  for (auto [dialog, ending] : endings) {
    SCOPED_TRACE(dialog);
    MissionScene s;
    s.build();
    s.game->StartGame();
    (s.game->*ending)();
    s.world().time().releaseAllOf(*s.game);  // even with time running again (a revive)
    s.world().controls().press("Back");
    s.frames(1);
    EXPECT_FALSE(s.shown("PauseDG"));
    EXPECT_TRUE(s.shown(dialog));
    s.game->Pause();  // the HUD's pause button behind the dialog: Back must not thaw the ending
    s.world().controls().press("Back");
    s.frames(1);
    // The ending's own hold was released above, so this 0 comes from the Pause() just called;
    // Back, which would normally resume, has to leave it in place.
    EXPECT_EQ(s.world().timeScale(), 0.0f);
    EXPECT_TRUE(s.shown(dialog));
  }
}

TEST_F(GamePlayTest, PauseDelaysAScheduledJudgementByItsLength) {
  build();
  game->StartGame();
  store().setInt("TotalKilledZombies", 2);
  // The 1.5 s count game time only: 1.0 s before the pause and 0.4 s after it make 1.4, not yet
  // due; 0.2 s more make 1.6, and the judgement has run.
  game->DelayLevelComplete(1.5f);
  seconds(1.0);
  game->Pause();
  EXPECT_TRUE(shown("PauseDG"));
  EXPECT_TRUE(world().audio().paused);
  seconds(5.0);
  EXPECT_FALSE(shown("LevelCompleteDG"));
  game->Resume();
  EXPECT_FALSE(shown("PauseDG"));
  EXPECT_FALSE(world().audio().paused);
  seconds(0.4);
  EXPECT_FALSE(shown("LevelCompleteDG"));
  seconds(0.2);
  EXPECT_TRUE(shown("LevelCompleteDG"));
}

// --- The clock ----------------------------------------------------------------------------------

TEST(GamePlayTimer, ShowsMinutesAndSecondsWithCarriesAndEvenHalves) {
  // The whole time is rounded before it is split into minutes and seconds, so 59.5 becomes 60 and
  // shows 01 : 00, never 00 : 60. Halves go to the even second: 2.5 gives 2, 3.5 gives 4, and
  // 119.5 and 120.5 both give 120. Minutes do not carry into hours, so 6000 s show as 100 : 00.
  const std::pair<float, const char*> cases[] = {
      {59.5f, "01 : 00"}, {119.5f, "02 : 00"}, {120.5f, "02 : 00"}, {125.0f, "02 : 05"}, {2.5f, "00 : 02"},
      {3.5f, "00 : 04"},  {0.4f, "00 : 00"},   {0.0f, "00 : 00"},   {6000.0f, "100 : 00"}, {61.49f, "01 : 01"},
      // Outside what the clock can show: clamped to 0 and to 99 h 59 m 59 s.
      {-0.4f, "00 : 00"}, {-75.0f, "00 : 00"}, {-1e30f, "00 : 00"}, {std::nanf(""), "00 : 00"},
      {359999.0f, "5999 : 59"}, {360000.0f, "5999 : 59"}, {1e30f, "5999 : 59"},
      {std::numeric_limits<float>::infinity(), "5999 : 59"},
  };
  MissionScene s;
  s.build();
  for (auto [secs, shown] : cases) {
    s.game->UpdateTimer(secs);
    EXPECT_EQ(s.text("timer"), shown) << secs << " seconds";
  }
}

TEST_F(GamePlayTest, MissionClockCountsDownGameTimeAndEndsInTimeOver) {
  build();
  MissionClock& clock = world().findAny("GamePlay")->add<MissionClock>();
  // Set before the first frame, because the clock needs the mission to show its limit.
  clock.game = game;
  frames(1);
  EXPECT_EQ(text("timer"), "01 : 00");  // the whole limit shows before the start
  game->StartGame();
  seconds(10.0);
  EXPECT_EQ(text("timer"), "00 : 50");
  game->Pause();
  seconds(30.0);
  EXPECT_EQ(text("timer"), "00 : 50");
  game->Resume();
  // 10 s and 49 s make 59 of the 60 s; the 30 s under the pause do not count. The last 1.1 s go
  // past the limit.
  seconds(49.0);
  EXPECT_FALSE(shown("TimeOverDG"));
  seconds(1.1);
  EXPECT_TRUE(shown("TimeOverDG"));
  EXPECT_EQ(text("timer"), "00 : 00");
  EXPECT_EQ(logged("Analytics: EventFail(0)"), 1u);
}

TEST_F(GamePlayTest, AnEndingStopsTheClock) {
  build();
  MissionClock& clock = world().findAny("GamePlay")->add<MissionClock>();
  clock.game = game;
  game->StartGame();
  seconds(5.0);
  game->LevelFailed_Died();
  world().time().releaseAllOf(*game);  // time runs again (a revive); the clock must not
  // 55 s of the limit were left, so a clock still counting would run out within these 70 s and put
  // a time-out on top of the death.
  seconds(70.0);
  EXPECT_FALSE(shown("TimeOverDG"));
}

}  // namespace
}  // namespace dm::test
