// The leapfrogging of the endless run's two ground patches, its markers and its patch flag.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "mission/endless.h"
#include "mission/game_manager.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

class EndlessLeaps : public ::testing::Test {
 protected:
  SceneTest s{1.0f / 100.0f};
  GameManager& manager = s.make("GameManager").add<GameManager>();
  SceneObject& patch1 = s.make("Patch_1");
  SceneObject& patch2 = s.make("Patch_2");
  SceneObject& trigger1 = marker("trigger1", patch1);
  SceneObject& trigger2 = marker("trigger2", patch2);
  Endless& endless = s.make("Runner").add<Endless>();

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
  s.seconds(5.0);
  EXPECT_EQ(patch1.position(), glm::vec3(0.0f));
  s.world().time().release("pause");
  s.seconds(1.9);
  EXPECT_EQ(patch1.position(), glm::vec3(0.0f));
  s.seconds(0.2);
  EXPECT_EQ(patch1.position(), glm::vec3(50.0f, 0.0f, 0.0f));
}

TEST_F(EndlessLeaps, AnUntaggedColliderChangesNothing) {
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
  GameManager::instance = nullptr;
  s.frames(1);
  endless.onTriggerEnter(box);
  s.seconds(5.0);
  EXPECT_EQ(patch.position(), glm::vec3(0.0f));
  EXPECT_TRUE(m.activeSelf());
  EXPECT_EQ(s.world().log().count("the scene has no GameManager"), 1u);
}

}  // namespace
}  // namespace dm::test
