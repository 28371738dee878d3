// The distance measure, the idle prompt and the auto-walk.
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/audio_source.h"
#include "engine/media/ui.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "mission/auto_movement.h"
#include "mission/calculate_distance.h"
#include "mission/check_stars.h"
#include "mission/time_manager.h"
#include "packages/weaponkit/player_turn.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

// --- Distance -----------------------------------------------------------------------------------

TEST(CalculateDistance, PublishesWholeMetresFromTheStartAsTheCrowFlies) {
  SceneTest s;
  s.world().store().setInt("DistanceCovered", 99);  // last mission's figure
  SceneObject& start = s.make("StartingPosition");
  start.setPosition({5.0f, 0.0f, 5.0f});
  SceneObject& player = s.make("Player");
  player.setPosition({5.0f, 0.0f, 5.0f});
  auto& measure = s.make("Measure").add<CalculateDistance>();
  measure.Player = &player;
  measure.StartingPosition = &start;
  measure.DistanceText = &s.make("DistanceText").add<Text>();
  s.frames(1);
  EXPECT_EQ(s.world().store().getInt("DistanceCovered"), 0);

  const std::pair<glm::vec3, int> walk[] = {
      {{5.0f, 0.0f, -32.8f}, 37},  // 37.8 m down the street
      {{5.0f, 0.0f, -25.0f}, 30},  // walking back lowers it
      {{35.0f, 0.0f, 5.0f}, 30},   // round the start at the same distance: unchanged
      // Thrown past what the counter holds (a physics blow-up, a console "place"): it stops at
      // the limit, and a position that is no number counts as no distance.
      {{5.0f, 0.0f, -3e9f}, INT_MAX},
      {{1e30f, 0.0f, 5.0f}, INT_MAX},  // the squared distance overflows to infinity
      {{std::nanf(""), 0.0f, 5.0f}, 0},
      {{5.0f, 0.0f, 5.9f}, 0},     // behind the start counts as distance too
  };
  for (auto [where, metres] : walk) {
    player.setPosition(where);
    s.frames(1);
    EXPECT_EQ(s.world().store().getInt("DistanceCovered"), metres);
    EXPECT_EQ(measure.DistanceText->text, std::to_string(metres) + " M ");
  }
  EXPECT_NEAR(measure.distance, 0.9f, 1e-4f);
}

// --- Idle prompt --------------------------------------------------------------------------------

class IdlePrompt : public ::testing::Test {
 protected:
  SceneTest s{1.0f / 100.0f};  // 10 ms frames: ticks land on whole frames
  TimeManager* idle = nullptr;
  SceneObject* go = nullptr;
  std::vector<double> shownAt;

  void SetUp() override {
    go = &s.make("GoImage");
    go->setActive(false);
    idle = &s.make("TimeManager").add<TimeManager>();
    idle->GoImage = go;
    idle->clip = {"GoBlink", 1.0f, false};
    s.frames(1);
    idle->StartTimer = true;
  }
  // Runs `seconds` and notes every moment the picture comes up.
  void run(double seconds, int metresPerTick = 0) {
    const int frames = static_cast<int>(seconds * 100.0 + 0.5);
    bool was = go->activeSelf();
    for (int i = 0; i < frames; ++i) {
      if (metresPerTick && i % 90 == 0)
        s.world().store().setInt("DistanceCovered", s.world().store().getInt("DistanceCovered") + metresPerTick);
      s.frames(1);
      if (go->activeSelf() && !was) shownAt.push_back(s.world().clock().gameTime - startTime);
      was = go->activeSelf();
    }
  }
  double startTime = 0.01;
};

TEST_F(IdlePrompt, StandingStillPromptsAfterFourPointSixThenEveryFourPointFive) {
  run(14.0);
  ASSERT_EQ(shownAt.size(), 3u);
  EXPECT_NEAR(shownAt[0], 4.6, 0.015);
  EXPECT_NEAR(shownAt[1], 9.1, 0.015);
  EXPECT_NEAR(shownAt[2], 13.6, 0.015);
}

TEST_F(IdlePrompt, APictureStaysUpForTheClipsLength) {
  run(4.65);
  EXPECT_TRUE(go->activeSelf());
  run(0.9);
  EXPECT_TRUE(go->activeSelf());
  run(0.1);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(IdlePrompt, AdvancingAMetreBetweenTicksIsNeverPrompted) {
  run(20.0, /*metresPerTick=*/1);
  EXPECT_TRUE(shownAt.empty());
}

TEST_F(IdlePrompt, ASmallStepWithinTheSameWholeMetreIsNoMove) {
  s.world().store().setInt("DistanceCovered", 10);  // 10.9 m: seen as a move at the 1.0 s tick
  run(1.05);
  // Then a step back to 10.2 m, which still reads 10: the player stands still from 1.0 s on.
  run(4.6);
  ASSERT_EQ(shownAt.size(), 1u);
  EXPECT_NEAR(shownAt[0], 5.6, 0.015);
}

TEST_F(IdlePrompt, AMoveRestartsTheCountWithAFullSecond) {
  run(2.05);  // two idle ticks gone (1.0 s, 1.9 s)
  s.world().store().setInt("DistanceCovered", 3);
  run(3.0);   // the move is seen at the 2.8 s tick
  EXPECT_TRUE(shownAt.empty());
  run(4.6);   // 2.8 + 4.6 = 7.4
  ASSERT_EQ(shownAt.size(), 1u);
  EXPECT_NEAR(shownAt[0], 7.4, 0.015);
}

TEST_F(IdlePrompt, SwitchedOffOrPausedItNeverTicks) {
  idle->StartTimer = false;
  run(10.0);
  idle->StartTimer = true;
  s.world().time().hold("pause");
  run(10.0);
  EXPECT_TRUE(shownAt.empty());
}

// --- Star display -------------------------------------------------------------------------------

TEST(CheckStars, ShowsThePictureOfTheStoredRatingOnly) {
  const std::pair<int, const char*> cases[] = {{0, "none"}, {2, "two"}, {3, "three"}, {1, "none"}, {5, "none"}};
  for (auto [stored, want] : cases) {
    SceneTest s;
    s.world().store().setInt("Stars2Level12", stored);
    SceneObject& two = s.make("_2Stars");
    SceneObject& three = s.make("_3Stars");
    auto& stars = s.make("Mission13Button").add<CheckStars>();
    stars._2Stars = &two;
    stars._3Stars = &three;
    stars.LevelIndex = 12;
    s.frames(1);
    const char* got = two.activeSelf() ? (three.activeSelf() ? "both" : "two") : (three.activeSelf() ? "three" : "none");
    EXPECT_STREQ(got, want) << "stored " << stored;
  }
}

// --- Auto-walk ----------------------------------------------------------------------------------

TEST(AutoMovement, WalksToTheDestinationHoldingTheViewAndArrivesOnce) {
  SceneTest s;
  s.world().log().setEcho(false);
  SceneObject& ground = s.make("Ground");
  ground.setPosition({0.0f, -0.5f, -10.0f});
  ground.add<BoxCollider>().size = {10.0f, 1.0f, 40.0f};
  SceneObject& player = s.make("Player");
  auto& turn = player.add<PlayerTurn>();
  auto& agent = player.add<NavAgent>();
  agent.stoppingDistance = 0.5f;
  agent.setEnabled(false);
  auto& voice = player.add<AudioSource>();
  auto& walk = player.add<AutoMovement>();
  SceneObject& steps = s.make("footsteps", &player);
  steps.setActive(false);
  walk.agent = &agent;
  walk.audios = &voice;
  walk.footsteps = &steps;
  walk.GoGo = {{"gogo_1", 1.0f}, {"gogo_2", 1.0f}};
  int arrivals = 0;
  walk.OnReachingDestination.add([&] { ++arrivals; });
  SceneObject& target = s.make("Destination");
  target.setPosition({0.0f, 0.0f, -20.0f});
  s.frames(2);

  walk.MoveTowardPos(&target);
  EXPECT_FALSE(turn.enabled());
  EXPECT_TRUE(steps.activeSelf());
  EXPECT_TRUE(agent.enabled());
  ASSERT_EQ(s.world().audio().history().size(), 1u);
  EXPECT_EQ(s.world().audio().history()[0].clip.name.rfind("gogo_", 0), 0u);

  s.seconds(3.0);
  EXPECT_EQ(arrivals, 0);
  EXPECT_TRUE(walk.isWalking());
  s.seconds(10.0);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(turn.enabled());
  EXPECT_FALSE(steps.activeSelf());
  EXPECT_FALSE(agent.enabled());
  EXPECT_LT(glm::distance(player.position(), target.position()), 0.8f);
  s.seconds(1.0);
  EXPECT_EQ(arrivals, 1);
}

}  // namespace
}  // namespace dm::test
