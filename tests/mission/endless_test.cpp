// The leapfrogging of the endless run's two ground patches, its markers and its patch flag; and
// how the run grows harder with the distance.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "mission/endless.h"
#include "mission/endless_difficulty.h"
#include "mission/game_manager.h"
#include "mission/spawner.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

// Puts two patches, a tagged marker under each and the patch flag in one scene. cross() calls
// onTriggerEnter directly, so a test fixes the moment of a crossing and then advances time to see
// what moved. Members initialise in the order written: the scene must come first, and each patch
// before the marker made under it.
class EndlessLeaps : public ::testing::Test {
 protected:
  SceneTest s{1.0f / 100.0f};
  GameManager& manager = s.make("GameManager").add<GameManager>();
  SceneObject& patch1 = s.make("Patch_1");
  SceneObject& patch2 = s.make("Patch_2");
  SceneObject& trigger1 = marker("trigger1", patch1);
  SceneObject& trigger2 = marker("trigger2", patch2);
  Endless& endless = s.make("Runner").add<Endless>();

  // With the patches 50 apart and distance at 50, one leap takes patch 1 from x = 0 to 50 and one
  // takes patch 2 from 50 to 100. The frame comes last, so the run starts with its references set
  // and the flag still true.
  void SetUp() override {
    patch1.setPosition({0.0f, 0.0f, 0.0f});
    patch2.setPosition({50.0f, 0.0f, 0.0f});
    endless.Patch_1 = &patch1;
    endless.Patch_2 = &patch2;
    endless.trigger1 = &trigger1;
    endless.trigger2 = &trigger2;
    endless.distance = 50.0f;
    manager.patch_1 = true;  // left over: the run's start must set it back
    s.frames(1);
  }

  SceneObject& marker(const char* name, SceneObject& patch) {
    SceneObject& m = s.make(name, &patch);
    m.setTag("endless");
    m.add<BoxCollider>();
    return m;
  }
  void cross(SceneObject& m) { endless.onTriggerEnter(*m.get<BoxCollider>()); }
};

// Each row goes on from where the last one left the patches: trigger2 adds 50 to patch 1 and sets
// the flag, trigger1 adds 50 to patch 2 and clears it.
TEST_F(EndlessLeaps, MarkersLeapThePatchesInTurnTwoSecondsAfterEachCrossing) {
  EXPECT_FALSE(manager.patch_1);
  struct Leap {
    SceneObject* crossed;
    glm::vec3 patch1, patch2;  // where each stands 2 s after the crossing
    bool flagAfter;
  };
  const Leap leaps[] = {
      {&trigger2, {50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, true},
      {&trigger1, {50.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, false},
      {&trigger2, {100.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, true},
  };
  for (const Leap& l : leaps) {
    SCOPED_TRACE(l.crossed->name() + " at " + std::to_string(l.patch1.x));
    const glm::vec3 before1 = patch1.position(), before2 = patch2.position();
    cross(*l.crossed);
    EXPECT_FALSE(l.crossed->activeSelf());  // cannot fire again meanwhile
    // 1.9 s and then 0.2 s bracket the leap at 2 s. After 2.0 s more, 4.1 s from the crossing, the
    // marker must be active again for the next row.
    s.seconds(1.9);
    EXPECT_EQ(patch1.position(), before1);
    EXPECT_EQ(patch2.position(), before2);
    s.seconds(0.2);
    EXPECT_EQ(patch1.position(), l.patch1);
    EXPECT_EQ(patch2.position(), l.patch2);
    EXPECT_EQ(manager.patch_1, l.flagAfter);
    EXPECT_FALSE(l.crossed->activeSelf());
    s.seconds(2.0);
    EXPECT_TRUE(trigger1.activeSelf());
    EXPECT_TRUE(trigger2.activeSelf());
  }
}

// The second crossing falls 0.5 s into the first one's wait and must neither cancel nor replace
// it. The flag ends false because trigger1's leap comes last.
TEST_F(EndlessLeaps, TwoMarkersWithinTwoSecondsMoveBothPatchesInTurn) {
  cross(trigger2);
  s.seconds(0.5);
  cross(trigger1);
  s.seconds(3.0);
  EXPECT_EQ(patch1.position(), glm::vec3(50.0f, 0.0f, 0.0f));
  EXPECT_EQ(patch2.position(), glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_FALSE(manager.patch_1);
}

TEST_F(EndlessLeaps, AMarkerCrossedDuringAPauseLeapsTwoSecondsOfPlayAfterIt) {
  s.world().time().hold("pause");
  cross(trigger2);
  // Five seconds under the hold outlast the 2 s wait, so a patch still at 0 shows that the wait
  // counts game time.
  s.seconds(5.0);
  EXPECT_EQ(patch1.position(), glm::vec3(0.0f));
  s.world().time().release("pause");
  s.seconds(1.9);
  EXPECT_EQ(patch1.position(), glm::vec3(0.0f));
  s.seconds(0.2);
  EXPECT_EQ(patch1.position(), glm::vec3(50.0f, 0.0f, 0.0f));
}

TEST_F(EndlessLeaps, AnUntaggedColliderChangesNothing) {
  // The kerb lies under a patch and has a box collider just as a marker does, so only the missing
  // tag sets it apart.
  SceneObject& kerb = s.make("Kerb", &patch2);
  kerb.add<BoxCollider>();
  endless.onTriggerEnter(*kerb.get<BoxCollider>());
  s.seconds(5.0);
  EXPECT_TRUE(kerb.activeSelf());
  EXPECT_EQ(patch1.position(), glm::vec3(0.0f));
  EXPECT_EQ(patch2.position(), glm::vec3(50.0f, 0.0f, 0.0f));
  EXPECT_FALSE(manager.patch_1);
}

TEST(Endless, WithoutAGameManagerTheGroundStaysAndTheMarkersComeBack) {
  SceneTest s;
  SceneObject& patch = s.make("Patch_1");
  SceneObject& m = s.make("trigger1", &patch);
  m.setTag("endless");
  auto& box = m.add<BoxCollider>();
  auto& endless = s.make("Runner").add<Endless>();
  endless.Patch_1 = &patch;
  endless.trigger1 = &m;
  endless.distance = 50.0f;
  // A static pointer can outlive the test that set it, so it is cleared before the first frame.
  GameManager::instance = nullptr;
  s.frames(1);
  endless.onTriggerEnter(box);
  s.seconds(5.0);
  EXPECT_EQ(patch.position(), glm::vec3(0.0f));
  EXPECT_TRUE(m.activeSelf());
  EXPECT_EQ(s.world().log().count("the scene has no GameManager"), 1u);
}

TEST(EndlessDifficulty, EachStepOfDistanceSetsTheSpawnerHarderUpToItsLimits) {
  struct Case {
    int metres;
    int active, delay, minHealth, maxHealth;
    std::vector<std::string> kinds;
  };
  // Only whole steps of 100 m count. At 450 m there are 4: active 4 + 4 = 8, delay 3 - 4 held at
  // 1, most health 100 + 40 = 140 and least health 60 % of that, 84. At 2000 m there are 20:
  // active 24 is held at 12, and health 300 at 250, which makes the least 150.
  const Case cases[] = {
      {0, 4, 3, 60, 100, {"Walker"}},
      {99, 4, 3, 60, 100, {"Walker"}},
      {150, 5, 2, 66, 110, {"Walker"}},
      {200, 6, 1, 72, 120, {"Walker", "Runner"}},  // a kind joins at its distance
      {450, 8, 1, 84, 140, {"Walker", "Runner"}},  // the delay stays at its least
      {2000, 12, 1, 150, 250, {"Walker", "Runner", "Heavy"}},  // the cap and the most health
      {-40, 4, 3, 60, 100, {"Walker"}},  // a damaged distance counts as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.metres) + " m");
    SceneTest s;
    SceneObject& slot = s.make("SpawnerSlot");
    auto& harder = slot.add<EndlessDifficulty>();
    auto& spawner = slot.add<Spawner>();
    spawner.infiniteZombie = true;
    harder.spawner = &spawner;
    harder.everyMetres = 100;
    harder.kinds = {{"Walker", 0}, {"Runner", 200}, {"Heavy", 500}};
    harder.healthPerStep = 10;
    harder.mostHealth = 250;
    s.world().store().setInt(keys::kDistanceCovered, c.metres);
    s.frames(1);
    EXPECT_EQ(spawner.maxActiveNpcs, c.active);
    EXPECT_EQ(spawner.spawndelay, c.delay);
    EXPECT_EQ(spawner.minHealth, c.minHealth);
    EXPECT_EQ(spawner.maxHealth, c.maxHealth);
    EXPECT_EQ(spawner.Targets, c.kinds);
  }
}

TEST(EndlessDifficulty, NoStepLengthKeepsTheFirstStepAndSaysSo) {
  SceneTest s;
  SceneObject& slot = s.make("SpawnerSlot");
  auto& harder = slot.add<EndlessDifficulty>();
  auto& spawner = slot.add<Spawner>();
  harder.spawner = &spawner;
  // A step of 0 m cannot divide the distance. At 900 m Runner, due from 200 m, must still stay
  // out, and the warning must come once over three frames, not once a frame.
  harder.everyMetres = 0;
  harder.kinds = {{"Walker", 0}, {"Runner", 200}};
  s.frames(1);
  s.world().store().setInt(keys::kDistanceCovered, 900);
  s.frames(2);
  EXPECT_EQ(spawner.maxActiveNpcs, harder.firstActive);
  EXPECT_EQ(spawner.Targets, std::vector<std::string>{"Walker"});
  EXPECT_EQ(s.world().log().count("the run keeps its first step"), 1u);
}

}  // namespace
}  // namespace dm::test
