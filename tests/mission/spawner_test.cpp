// The wave: when zombies come, the cap on those in play, the counter, the two events, infinite
// mode, starting health, where zombies may appear, and the aim list kept in step.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "mission/calculate_distance.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"
#include "player/find_closest.h"
#include "tests/mission/mission_fixture.h"

namespace dm::test {
namespace {

// Each test fills in a Wave and gives it to WaveScene, which builds the mission scene, adds a
// spawner fed from one template, and counts its two events. run() steps game time and kill() takes
// a zombie out through its agent's Damage, not by calling the spawner. The tests then compare the
// spawner's lists and counts, the aim list and the ZombiesKilled text. With the defaults, zombies
// are due at 2, 3 and 4 s.
struct Wave {
  int totalspawn = 3;
  int maxActiveNpcs = 10;
  int spawnstartdelay = 2;
  int spawndelay = 1;
  bool infinite = false;
  std::vector<float> points = {100.0f};  // spawn points, metres down the street from the start
};

// The mission scene with a spawner, a distance measure and an aim list; the zombies are bare
// agents (the spawner needs nothing more of them). Spawn times are noted as they happen.
class WaveScene : public MissionScene {
 public:
  Spawner* spawner = nullptr;
  FindClosest* aim = nullptr;
  SceneObject* start = nullptr;
  // One entry per frame in which the count rose, so two spawns in the same frame would leave a
  // single time.
  std::vector<double> spawnedAt;
  int completed = 0, started = 0;

  // The 777 lies far outside the 40 to 60 set below, so a test can tell a kept health from a drawn
  // one. The lambda copies batTemplate because it runs at each spawn, after this constructor's
  // argument is gone.
  explicit WaveScene(const Wave& wave, bool batTemplate = false) {
    World& w = world();
    w.templates().define("Walker", [batTemplate](World& nw) -> SceneObject& {
      SceneObject& z = nw.create("Walker");
      AiAgent& a = z.add<AiAgent>();
      a.bat = batTemplate;
      a.StartingHealth = 777;
      return z;
    });
    // Must come before the rest: the distance measure and the aim list below hang on the Player
    // that build() creates.
    build();
    // Set-up waits for the end of the batch, so the spawner's fields and its spawn points are all
    // filled in by the time it runs.
    World::Batch batch(w);
    start = &make("StartingPosition");
    auto& measure = make("Measure").add<CalculateDistance>();
    measure.StartingPosition = start;
    measure.Player = game->Player;
    aim = &game->Player.get()->add<FindClosest>();
    SceneObject& o = make("Spawner");
    spawner = &o.add<Spawner>();
    spawner->Targets = {"Walker"};
    for (std::size_t i = 0; i < wave.points.size(); ++i) {
      SceneObject& p = make("SpawningPosition" + std::to_string(i));
      // The street runs towards negative z: a point of 100 stands at z = -100.
      p.setPosition({0.0f, 0.0f, -wave.points[i]});
      spawner->SpawningPosition.emplace_back(&p);
    }
    spawner->totalspawn = wave.totalspawn;
    spawner->maxActiveNpcs = wave.maxActiveNpcs;
    spawner->spawnstartdelay = wave.spawnstartdelay;
    spawner->spawndelay = wave.spawndelay;
    spawner->infiniteZombie = wave.infinite;
    spawner->minHealth = 40;
    spawner->maxHealth = 60;
    // Both listeners hold this scene's address, so a WaveScene must stay where it was built.
    spawner->WaveComplete.add([this] { ++completed; });
    spawner->WaveStarts.add([this] { ++started; });
  }

  // Steps `s` seconds, noting the game time of each spawn.
  void run(double s) {
    const double end = world().clock().gameTime + s;
    // The small slack keeps rounding in the clock from adding an extra frame at the end.
    while (world().clock().gameTime < end - 1e-9) {
      const int before = spawner->spawnedamount;
      frames(1);
      if (spawner->spawnedamount > before) spawnedAt.push_back(world().clock().gameTime);
    }
  }
  // at() throws on a position past the end, so a wrong index fails the test instead of reading
  // stray memory.
  SceneObject* inPlay(std::size_t i) { return spawner->TargetsList.at(i).get(); }
  // One blow outweighs even the 777 health. Callers read the lists straight afterwards with no
  // frame between, so the death has to reach the spawner within this call.
  void kill(std::size_t i) { inPlay(i)->get<AiAgent>()->Damage(100000); }
  void expectListsInStep() {
    // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    ASSERT_EQ(aim->allEnemiesList.size(), spawner->TargetsList.size());
    for (std::size_t i = 0; i < aim->allEnemiesList.size(); ++i)
      EXPECT_EQ(aim->allEnemiesList[i].get(), spawner->TargetsList[i].get()) << "position " << i;
  }
};

TEST(Spawner, ThreeZombiesAtTwoThreeAndFourSecondsThenTheWaveCompletesOnce) {
  WaveScene s({});
  s.run(1.9);
  EXPECT_TRUE(s.spawnedAt.empty());
  EXPECT_EQ(s.started, 0);
  // Ends at 4.9 s, past the third spawn at 4.0 s.
  s.run(3.0);
  ASSERT_EQ(s.spawnedAt.size(), 3u);
  const double expected[] = {2.0, 3.0, 4.0};
  // Checks the gaps between spawns by shifting the first to exactly 2.0; the next check covers the
  // first one's real time.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.spawnedAt[i] - s.spawnedAt[0] + 2.0, expected[i], 0.05) << i;
  EXPECT_NEAR(s.spawnedAt[0], 2.0, 0.05);
  EXPECT_EQ(s.started, 1);
  EXPECT_EQ(s.text("ZombiesKilled"), "0 / 3");
  for (int left = 1; left <= 3; ++left) {
    // Always position 0, since the list closes up after each removal.
    s.kill(0);
    EXPECT_EQ(s.text("ZombiesKilled"), std::to_string(left) + " / 3");
    EXPECT_EQ(s.completed, left == 3 ? 1 : 0);
    s.expectListsInStep();
  }
  // Time for a fourth spawn or a repeated event to show itself, if either could happen.
  s.run(5.0);
  EXPECT_EQ(s.spawner->spawnedamount, 3);
  EXPECT_EQ(s.completed, 1);
  EXPECT_EQ(s.started, 1);
}

TEST(Spawner, AtACapOfOneTheNextComesADelayAfterTheLastLeftPlay) {
  WaveScene s({.totalspawn = 2, .maxActiveNpcs = 1, .spawndelay = 3});
  // The first comes at 2 s, so without the cap the second would be due at 5 s, well inside these
  // 10 s.
  s.run(10.0);
  ASSERT_EQ(s.spawnedAt.size(), 1u) << "the second must wait for room under the cap";
  const double leftAt = s.world().clock().gameTime;
  s.kill(0);
  s.run(4.0);
  ASSERT_EQ(s.spawnedAt.size(), 2u);
  // Measured from the kill: a delay that had run on while the cap was full would bring the second
  // at once.
  EXPECT_NEAR(s.spawnedAt[1] - leftAt, 3.0, 0.05);
}

TEST(Spawner, AListEmptyBeforeTheWholeWaveIsOutDoesNotCompleteIt) {
  WaveScene s({.totalspawn = 2, .spawndelay = 5});
  // Falls between the first spawn at 2 s and the second, due at 7 s.
  s.run(2.5);
  ASSERT_EQ(s.spawner->TargetsList.size(), 1u);
  s.kill(0);
  EXPECT_TRUE(s.spawner->TargetsList.empty());
  EXPECT_EQ(s.completed, 0);
  s.run(5.0);
  ASSERT_EQ(s.spawner->spawnedamount, 2);
  s.kill(0);
  EXPECT_EQ(s.completed, 1);
  // Telling it again about a zombie it no longer holds changes nothing.
  s.spawner->UnRegisterSpawnTarget(s.game->Player.get());
  // The object passed in is the player, which was never on the list, so the count stays at the two
  // real kills.
  EXPECT_EQ(s.spawner->killed(), 2);
  EXPECT_EQ(s.completed, 1);
}

TEST(Spawner, InfiniteModeCountsOnlyThoseGoneAndNeverCompletes) {
  // The total of 2 is there to be ignored: seven kills go well past it.
  WaveScene s({.totalspawn = 2, .maxActiveNpcs = 3, .spawnstartdelay = 0, .spawndelay = 0, .infinite = true});
  for (int i = 0; i < 7; ++i) {
    s.run(0.2);
    ASSERT_FALSE(s.spawner->TargetsList.empty());
    s.kill(0);
  }
  // No " / 2" follows the number in this mode.
  EXPECT_EQ(s.text("ZombiesKilled"), "7");
  EXPECT_EQ(s.completed, 0);
  EXPECT_GT(s.spawner->spawnedamount, 7);
  s.expectListsInStep();
}

TEST(Spawner, EachZombieIsSentAfterThePlayerWithItsHealthDrawnUnlessItKeepsItsOwn) {
  for (bool bat : {false, true}) {
    SCOPED_TRACE(bat ? "bat" : "drawn");
    WaveScene s({.totalspawn = 20, .spawnstartdelay = 0, .spawndelay = 0}, bat);
    // Twenty are wanted, but the default cap of 10 stops the spawning there.
    s.run(1.0);
    ASSERT_EQ(s.spawner->TargetsList.size(), 10u);  // the cap
    bool sawLowest = false;
    for (std::size_t i = 0; i < 10; ++i) {
      const int h = s.inPlay(i)->get<AiAgent>()->StartingHealth;
      EXPECT_TRUE(s.inPlay(i)->get<AiAgent>()->alerted()) << "a wave is sent after the player";
      if (bat) {
        EXPECT_EQ(h, 777);
      } else {
        EXPECT_GE(h, 40);
        EXPECT_LT(h, 60);  // the maximum is never drawn
        // Values 40 to 44 are the lowest quarter of the range; seeing one rules out a draw stuck
        // near the top.
        sawLowest |= h < 45;
      }
    }
    if (!bat) {
      EXPECT_TRUE(sawLowest) << "ten draws from 40 to 59 and none below 45";
    }
  }
}

// Spawn points at or behind the player's distance are never used; with none ahead a spawn
// waits, told once, and goes ahead once the player has fallen back.
TEST(Spawner, NeverSpawnsBehindThePlayerAndWaitsWhenNoPointLiesAhead) {
  // The only usable point is listed in the middle, so simply taking the first or the last would be
  // caught.
  WaveScene s({.totalspawn = 30, .maxActiveNpcs = 30, .spawnstartdelay = 0, .spawndelay = 0,
               .points = {60.0f, 100.0f, 80.0f}});
  SceneObject& player = *s.game->Player.get();
  // At 80 m the 60 m point is behind and the 80 m point is level, which does not count as ahead;
  // only 100 m is left.
  player.setPosition({0.0f, 0.0f, -80.0f});
  s.run(0.2);
  ASSERT_GE(s.spawner->TargetsList.size(), 8u);
  for (const ObjectRef& z : s.spawner->TargetsList) EXPECT_FLOAT_EQ(z.get()->position().z, -100.0f);
  player.setPosition({0.0f, 0.0f, -150.0f});
  const int spawned = s.spawner->spawnedamount;
  // Long enough for a waiting spawn to try many times, yet the log line below must appear once.
  s.run(5.0);
  EXPECT_EQ(s.spawner->spawnedamount, spawned);
  EXPECT_EQ(s.logged("no spawn point lies farther"), 1u);
  // Now the points at 80 m and 100 m lie ahead again.
  player.setPosition({0.0f, 0.0f, -70.0f});
  s.run(1.5);
  EXPECT_GT(s.spawner->spawnedamount, spawned);
  EXPECT_EQ(s.logged("no spawn point lies farther"), 1u);
  s.expectListsInStep();
}

TEST(Spawner, RemovalsFromTheMiddleKeepTheAimListInStep) {
  WaveScene s({.totalspawn = 6, .spawnstartdelay = 0, .spawndelay = 0});
  s.run(1.0);
  ASSERT_EQ(s.spawner->TargetsList.size(), 6u);
  SceneObject* third = s.inPlay(2);
  s.kill(2);
  // With the third gone the list reads first, second, fourth, fifth, sixth, so position 3 is the
  // fifth. After the next kill the second, fourth and sixth remain.
  s.kill(3);  // the fifth spawned
  s.kill(0);
  s.expectListsInStep();
  ASSERT_EQ(s.spawner->TargetsList.size(), 3u);
  // The pointer is only compared, never followed, as its zombie has already been killed.
  EXPECT_NE(s.inPlay(0), third);
  EXPECT_EQ(s.text("ZombiesKilled"), "3 / 6");
}

}  // namespace
}  // namespace dm::test
