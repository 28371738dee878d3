// Spawned copies are named after their template and their number among the scene's copies
// of it, so two runs of the same script name them alike and a reloaded scene counts afresh.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;
using ::testing::ElementsAre;

namespace {

const glm::quat kUpright(1.0f, 0.0f, 0.0f, 0.0f);

// Spawns a walker every few frames, at random (seeded), and a popup whenever one arrives;
// every name that appears goes to `names`.
struct Wave : Component {
  DM_COMPONENT(Wave)
 public:
  std::vector<std::string>* names = nullptr;
  void onFrame() override {
    if (random().range(0, 3) != 0) return;
    SceneObject* w = world().spawn("Walker", {random().range(-5.0f, 5.0f), 0.0f, -10.0f}, kUpright);
    names->push_back(w->name());
    names->push_back(world().spawn("headpoints", w->position(), kUpright, w)->name());
    if (names->size() % 3 == 0) world().remove(*w);  // numbers are never handed out again
  }
};

void defineTemplates(World& w) {
  // The builders name their roots as they like; the spawn gives the copy its name.
  w.templates().define("Walker", [](World& world) -> SceneObject& {
    SceneObject& root = world.create("zombie");
    world.create("Head", &root);
    return root;
  });
  w.templates().define("headpoints", [](World& world) -> SceneObject& { return world.create("popup"); });
}

std::vector<std::string> run(std::uint64_t seed, int reloads) {
  SceneTest t(1.0f / 60.0f, seed);
  World& w = t.world();
  defineTemplates(w);
  std::vector<std::string> names;
  w.scenes().add("street", [&names](World& world) {
    names.push_back("-- street");
    world.create("wave").add<Wave>().names = &names;
  });
  for (int i = 0; i <= reloads; ++i) {
    w.loadSceneNow("street");
    t.frames(12);
  }
  return names;
}

}  // namespace

TEST(SpawnNames, CopiesAreNumberedPerTemplateAndScene) {
  SceneTest t;
  World& w = t.world();
  defineTemplates(w);
  std::vector<std::string> names;
  for (const char* name : {"Walker", "headpoints", "Walker", "Nobody", "Walker", "headpoints"}) {
    SceneObject* o = w.spawn(name, {}, kUpright);
    names.push_back(o ? o->name() : "none");
  }
  EXPECT_THAT(names, ElementsAre("Walker1", "headpoints1", "Walker2", "none", "Walker3", "headpoints2"));
  EXPECT_NE(w.find("Walker2")->findChild("Head"), nullptr);  // the parts keep their own names

  // A scene load counts afresh.
  w.scenes().add("yard", [](World& world) { world.spawn("Walker", {}, kUpright); });
  w.loadSceneNow("yard");
  EXPECT_NE(w.find("Walker1"), nullptr);
  EXPECT_EQ(w.spawn("Walker", {}, kUpright)->name(), "Walker2");
  EXPECT_EQ(w.spawn("headpoints", {}, kUpright)->name(), "headpoints1");
}

TEST(SpawnNames, TwoRunsOfTheSameSeedNameTheirCopiesAlike) {
  const std::vector<std::string> first = run(7, 1);
  EXPECT_EQ(first, run(7, 1));
  // Enough happened to be worth comparing, and the reload counted from 1 again.
  ASSERT_GE(first.size(), 8u);
  EXPECT_EQ(first[1], "Walker1");
  EXPECT_EQ(first[2], "headpoints1");
  const auto reload = std::find(first.begin() + 1, first.end(), "-- street");
  ASSERT_NE(reload, first.end());
  ASSERT_NE(reload + 1, first.end());
  EXPECT_EQ(*(reload + 1), "Walker1");
}
