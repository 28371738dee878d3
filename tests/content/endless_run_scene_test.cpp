// The "EndlessRun" scene as content builds it: ground that never runs out under ten minutes of
// running, the run's HUD and pause, and the best run kept only when beaten.
#include <gtest/gtest.h>

#include "ads/interstitial.h"
#include "ads/ad_screen.h"
#include "content/content.h"
#include "content/scenes/endless_run_scene.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "mission/endless_run.h"
#include "mission/spawner.h"
#include "packages/weaponkit/ammo_pickup.h"
#include "packages/zombieai/ai_agent.h"
#include "zombies/hit_effect.h"
#include "player/player_controller.h"
#include "player/player_health.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

using test::quietWorld;

class EndlessRunScene : public ::testing::Test {
 protected:
  std::unique_ptr<World> w = quietWorld();
  SceneObject* player = nullptr;
  EndlessRun* run = nullptr;

  void load() {
    registerContent(*w);
    ASSERT_TRUE(w->loadSceneNow("EndlessRun"));
    player = w->find("Player");
    run = EndlessRun::instance.get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(run, nullptr);
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) w->step(dt);
  }
  const std::string& shown(const char* name) { return w->findAny(name)->get<Text>()->text; }
  bool visible(const char* name) { return w->findAny(name)->activeInHierarchy(); }

  // What the runner stands on: the first collider straight down from its waist.
  SceneObject* groundUnder(glm::vec3 at) {
    RayHit hit;
    if (!w->subsystem<PhysicsWorld>().raycast(at + glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 3.0f, kAllLayers,
                                              hit))
      return nullptr;
    return hit.object;
  }
  // Which patch an object belongs to, or null.
  SceneObject* patchOf(SceneObject* o) {
    for (; o; o = o->parent())
      if (o->name() == "Patch_1" || o->name() == "Patch_2") return o;
    return nullptr;
  }
};

TEST_F(EndlessRunScene, TenMinutesOfRunningNeverReachTheGroundsEdge) {
  load();
  // The ground alone: the zombies would bring the runner down long before ten minutes.
  w->find("SpawnerSlot")->setActive(false);
  // The player's own legs: forward and the run button held for ten minutes, at a coarse frame
  // time so ten minutes of play stay quick.
  constexpr float kFrame = 0.05f;
  constexpr int kFrames = static_cast<int>(600.0f / kFrame);
  const glm::vec3 start = player->position();
  w->controls().setAxis("Vertical", 1.0f);
  w->controls().hold("Fire2");
  float lowest = start.y;
  const SceneObject* patch1 = w->find("Patch_1");
  const SceneObject* patch2 = w->find("Patch_2");
  const SceneObject* backstop = w->find("Backstop");
  ASSERT_NE(backstop, nullptr);
  int leaps = 0, worstFrame = -1, wallAhead = -1;
  float lastPatch1 = patch1->position().x, lastPatch2 = patch2->position().x;
  for (int i = 0; i < kFrames; ++i) {
    frames(1, kFrame);
    lowest = std::min(lowest, player->position().y);
    // Under the feet, and a stride to either side and ahead, stands one of the two patches.
    for (glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                             glm::vec3(1.5f, 0.0f, 0.0f)}) {
      if (!patchOf(groundUnder(player->position() + offset)) && worstFrame < 0) worstFrame = i;
    }
    // The wall behind the run keeps to the rear patch's near end (a frame after a leap, which
    // comes after the frame's hooks), never in the runner's way.
    const float rear = std::min(patch1->position().x, patch2->position().x);
    const float rearBefore = std::min(lastPatch1, lastPatch2);
    const float wall = backstop->position().x;
    if (wallAhead < 0 && ((wall != rear && wall != rearBefore) || wall > player->position().x - 1.0f)) wallAhead = i;
    leaps += (patch1->position().x != lastPatch1) + (patch2->position().x != lastPatch2);
    lastPatch1 = patch1->position().x;
    lastPatch2 = patch2->position().x;
  }
  EXPECT_EQ(worstFrame, -1) << "off the ground at " << worstFrame * kFrame << " s";
  EXPECT_EQ(wallAhead, -1) << "the wall behind out of place at " << wallAhead * kFrame << " s";
  EXPECT_GT(lowest, start.y - 0.1f) << "the player fell";
  EXPECT_NEAR(player->position().z, start.z, 0.5f);  // straight down the road
  const float ran = player->position().x - start.x;
  EXPECT_GT(ran, 600.0f * 8.0f * 0.95f);  // at a run, about 8 m/s
  // One leap per segment's length run, give or take the two the run began on.
  EXPECT_NEAR(leaps, static_cast<int>(ran / kEndlessPatchLength), 2);
  // The patches stay on the line of the run, the second just ahead of the first or behind it.
  EXPECT_EQ(patch1->position().z, 0.0f);
  EXPECT_EQ(patch2->position().z, 0.0f);
  EXPECT_NEAR(std::abs(patch2->position().x - patch1->position().x), kEndlessPatchLength, 1e-2f);
  const int metres = w->store().getInt(keys::kDistanceCovered);
  EXPECT_NEAR(metres, ran, 1.5f);  // measured before the legs took this frame's stride
  EXPECT_EQ(shown("DistanceTxt"), std::to_string(metres) + " M");
  EXPECT_EQ(shown("TimeTxt"), "10 : 00");
}

TEST_F(EndlessRunScene, PauseStopsTheClockAndTheRunnersGroundAndResumeGoesOn) {
  load();
  frames(120);
  EXPECT_EQ(shown("TimeTxt"), "00 : 02");
  w->findAny("PauseButton")->get<Button>()->onClick.invoke();
  EXPECT_TRUE(visible("PauseDG"));
  frames(300);
  EXPECT_EQ(shown("TimeTxt"), "00 : 02");
  EXPECT_EQ(w->timeScale(), 0.0f);
  w->findAny("PauseDGResume")->get<Button>()->onClick.invoke();
  frames(60);
  EXPECT_FALSE(visible("PauseDG"));
  EXPECT_EQ(shown("TimeTxt"), "00 : 03");
}

TEST_F(EndlessRunScene, ADeathShowsTheRunAndKeepsTheBestOnlyWhenBeaten) {
  struct Case {
    int storedBest;
    float ran;  // metres from the start
    int bestAfter;
    bool newBest;
  };
  const Case cases[] = {
      {0, 37.5f, 37, true},     // the first run is a record
      {100, 37.5f, 100, false}, // short of the best
      {37, 37.5f, 37, false},   // level with it is no record
      {36, 37.5f, 37, true},
      {-5, 37.5f, 37, true},    // a damaged best counts as none, and is named
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("best " + std::to_string(c.storedBest));
    w = quietWorld();
    w->store().setInt(keys::kEndlessBestDistance, c.storedBest);
    w->store().setInt(keys::kTotalKilledZombies, 12);  // what a mission left behind
    load();
    frames(1);
    EXPECT_EQ(shown("KillsTxt"), "0");
    player->setPosition(player->position() + glm::vec3(c.ran, 0.0f, 0.0f));
    w->store().setInt(keys::kKilledByGrenade, 2);
    w->store().setInt(keys::kTotalKilledZombies, 5);
    frames(90);
    // The player dies; blows after death raise its death event again, which ends nothing more.
    auto* health = player->get<VerdelAIPlayerHealth>();
    ASSERT_NE(health, nullptr);
    for (int blow = 0; blow < 3; ++blow) health->DamagePlayer(1500);
    frames(30);
    EXPECT_EQ(w->store().getInt(keys::kEndlessBestDistance), c.bestAfter);
    EXPECT_TRUE(visible("RunOverDG"));
    EXPECT_EQ(visible("NewBest"), c.newBest);
    EXPECT_EQ(shown("RunKills"), "7");
    EXPECT_EQ(shown("RunDistance"), "37 M");
    EXPECT_EQ(shown("RunTime"), "00 : 02");  // 91 frames, then the ending holds time
    EXPECT_EQ(shown("BestDistance"), std::to_string(c.bestAfter) + " M");
    EXPECT_EQ(w->timeScale(), 0.0f);
    EXPECT_EQ(w->log().count("Interstitial requested"), 1u);  // at the end only
    EXPECT_EQ(w->log().count("which is no distance"), c.storedBest < 0 ? 1u : 0u);
  }
}

TEST_F(EndlessRunScene, RestartBuildsTheRunAfreshWithoutAnAd) {
  load();
  frames(60);
  run->RunOver();
  w->findAny("RunOverDGRestart")->get<Button>()->onClick.invoke();
  frames(2);
  EXPECT_EQ(w->sceneName(), "EndlessRun");
  EXPECT_FALSE(visible("RunOverDG"));
  // Only the interstitial of the run's end may still hold time; the run's own holds are gone.
  const bool adUp = w->time().isHeld(ads::kFullScreenAdHold, AdScreen::instance.get());
  EXPECT_EQ(w->time().holdCount(), adUp ? 1u : 0u);
  EXPECT_EQ(w->time().running(), 1.0f);
  EXPECT_EQ(w->log().count("Interstitial requested"), 1u);
}

TEST_F(EndlessRunScene, ZombiesComeFromAheadChaseTheRunnerAcrossTheSeamAndAKillCounts) {
  load();
  Spawner* spawner = w->findComponent<Spawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_TRUE(spawner->infiniteZombie);
  EXPECT_EQ(w->subsystem<Navigation>().tileCount(), 2);
  // The runner waits near the end of the first segment.
  player->setPosition({50.0f, 0.0f, 0.0f});
  frames(150);
  ASSERT_FALSE(spawner->TargetsList.empty()) << "nobody came in 2.5 s";
  SceneObject* zombie = spawner->TargetsList.front().get();
  ASSERT_NE(zombie, nullptr);
  EXPECT_GT(zombie->position().x, player->position().x + 5.0f);  // ahead, down the road
  // Brought onto the second segment, past the seam: it comes back over it for him.
  zombie->setPosition({63.0f, 0.0f, 1.0f});
  float nearest = 1e9f, lowest = 1e9f, highest = -1e9f;
  bool attacked = false;
  for (int i = 0; i < 8 * 60; ++i) {
    frames(1);
    attacked = attacked || zombie->get<AiAgent>()->state() == AiState::Attack;
    const glm::vec3 apart = zombie->position() - player->position();
    nearest = std::min(nearest, glm::length(glm::vec2(apart.x, apart.z)));
    lowest = std::min(lowest, zombie->position().y);
    highest = std::max(highest, zombie->position().y);
  }
  EXPECT_LT(zombie->position().x, kEndlessPatchLength);
  EXPECT_LT(nearest, 2.0f) << "never came within reach";
  EXPECT_GT(lowest, -0.1f);  // on the road all the way, never under it nor up in the air
  EXPECT_LT(highest, 0.5f);
  EXPECT_TRUE(attacked);

  // A shot that kills: the agent's damage, then the zone's report, as a bullet does.
  EXPECT_EQ(shown("KillsTxt"), "0");
  const int cash = w->store().getInt(keys::kCash);
  zombie->get<AiAgent>()->Damage(500);
  zombie->findDescendant("Head")->get<HitEffect>()->GotHit();
  frames(1);
  EXPECT_EQ(shown("KillsTxt"), "1");
  EXPECT_EQ(shown("ZombiesKilled"), "1");
  EXPECT_EQ(w->store().getInt(keys::kCash), cash + 100);
  EXPECT_EQ(shown("Cash"), std::to_string(cash + 100));
  run->RunOver();
  EXPECT_EQ(shown("RunKills"), "1");
  EXPECT_EQ(w->log().count("shown nowhere"), 0u);
}

TEST_F(EndlessRunScene, ZombiesLeftBehindGoWithTheGroundAndCountAsGoneNotAsKills) {
  load();
  Spawner* spawner = w->findComponent<Spawner>();
  frames(150);
  ASSERT_FALSE(spawner->TargetsList.empty());
  SceneObject* straggler = spawner->TargetsList.front().get();
  const std::string name = straggler->name();
  // Behind the runner on the first segment as he crosses onto the second: that segment leaps.
  straggler->setPosition({20.0f, 0.0f, 0.0f});
  player->setPosition({58.0f, 0.0f, 0.0f});
  w->controls().setAxis("Vertical", 1.0f);
  frames(2 * 60);
  w->controls().setAxis("Vertical", 0.0f);
  ASSERT_GT(player->position().x, 64.0f);
  frames(3 * 60);
  EXPECT_EQ(w->find("Patch_1")->position().x, kEndlessLeap);
  EXPECT_EQ(w->findAny(name), nullptr);
  EXPECT_EQ(shown("ZombiesKilled"), "1");
  EXPECT_EQ(shown("KillsTxt"), "0");
  // The segment that leapt has its ground on the mesh where it now lies, and its spawn points.
  glm::vec3 on;
  ASSERT_TRUE(w->subsystem<Navigation>().nearestPoint({kEndlessLeap + 30.0f, 0.0f, 0.0f}, on));
  EXPECT_NEAR(on.x, kEndlessLeap + 30.0f, 0.5f);
  EXPECT_GT(w->findAny("SpawningPosition0")->position().x, kEndlessLeap);
}

// The boxes of rounds on a segment: one the runner takes is gone, and the segment carries a
// full set again once it has leapt ahead.
TEST_F(EndlessRunScene, ABoxTakenIsGoneAndTheSegmentLeapsWithAFullSetAgain) {
  load();
  SceneObject* near = w->find("Patch_1");
  auto boxesOn = [&](SceneObject* patch, float& nearestX) {
    std::vector<AmmoPickup*> all;
    w->findComponents(all);
    int n = 0;
    nearestX = 1e9f;
    for (AmmoPickup* p : all)
      if (patchOf(&p->object()) == patch) ++n, nearestX = std::min(nearestX, p->object().position().x);
    return n;
  };
  frames(2);
  float first = 0.0f;
  ASSERT_EQ(boxesOn(near, first), 2);
  // Over the first box.
  player->setPosition({first - 2.0f, 0.0f, 0.0f});
  w->controls().setAxis("Vertical", 1.0f);
  frames(60);
  w->controls().setAxis("Vertical", 0.0f);
  float left = 0.0f;
  EXPECT_EQ(boxesOn(near, left), 1);
  EXPECT_GT(left, first);
  // Onto the second segment: the first leaps, and its boxes are all there again, ahead.
  player->setPosition({58.0f, 0.0f, 0.0f});
  w->controls().setAxis("Vertical", 1.0f);
  frames(2 * 60);
  w->controls().setAxis("Vertical", 0.0f);
  frames(3 * 60);
  ASSERT_EQ(near->position().x, kEndlessLeap);
  float ahead = 0.0f;
  EXPECT_EQ(boxesOn(near, ahead), 2);
  EXPECT_NEAR(ahead, first + kEndlessLeap, 0.01f);
}

TEST_F(EndlessRunScene, TwoMinutesAtASprintKeepTheZombiesUnderTheCapAndNoneBehindTheWall) {
  load();
  Spawner* spawner = w->findComponent<Spawner>();
  const SceneObject* backstop = w->find("Backstop");
  // The ground and the crowd, not the fight: the runner outlasts every blow.
  player->get<VerdelAIPlayerHealth>()->CurrentHealth = 1 << 30;
  player->get<playercontroller>()->hitpoints = 1e9f;
  constexpr float kFrame = 0.05f, kSprint = 7.0f;
  std::vector<AiAgent*> zombies;
  std::size_t most = 0;
  int behind = -1;
  for (int i = 0; i < static_cast<int>(120.0f / kFrame); ++i) {
    player->setPosition(player->position() + glm::vec3(kSprint * kFrame, 0.0f, 0.0f));
    frames(1, kFrame);
    zombies.clear();
    w->findComponents(zombies);
    most = std::max(most, zombies.size());
    for (const AiAgent* z : zombies)
      if (behind < 0 && z->object().position().x < backstop->position().x) behind = i;
  }
  EXPECT_EQ(behind, -1) << "a zombie behind the wall at " << behind * kFrame << " s";
  EXPECT_LE(most, static_cast<std::size_t>(spawner->maxActiveNpcs));
  EXPECT_EQ(spawner->maxActiveNpcs, 12);  // 840 m down the road: as many as the run ever has
  EXPECT_EQ(spawner->Targets, (std::vector<std::string>{"Walker", "Runner", "Heavy"}));
  EXPECT_GT(std::stoi(shown("ZombiesKilled")), 10) << "hardly anyone was left behind";
  EXPECT_EQ(shown("KillsTxt"), "0");
  EXPECT_EQ(w->subsystem<Navigation>().tileCount(), 2);
}

}  // namespace
}  // namespace dm::content
