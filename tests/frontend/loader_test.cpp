// The scene loader over a small catalogue: a menu with the loader's panel and bar, and two
// screens it can go on to, each counting how often it was built.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/media/ui.h"
#include "frontend/loading_manager.h"
#include "tests/support/scene_test.h"

using namespace dm;

namespace {

// A component the paused screen's hold belongs to.
class PauseOwner : public Component {
  DM_COMPONENT(PauseOwner)
};

struct Loader : test::SceneTest {
  std::map<std::string, int> built;

  Loader() : test::SceneTest(0.01f) {
    world().scenes().add("Menu", [this](World& w) {
      ++built["Menu"];
      SceneObject& panel = w.create("LoadingPanel");
      SceneObject& bar = w.create("sliderBar", &panel);
      auto& slider = bar.add<Slider>();
      bar.setActive(false);
      panel.setActive(false);
      auto& loader = w.create("Loader").add<LoadingManager>();
      loader.LoadingPanel = &panel;
      loader.sliderBar = &slider;
      w.create("Pauser").add<PauseOwner>();
    });
    for (const char* name : {"Next", "Other"})
      world().scenes().add(name, [this, name](World&) { ++built[name]; });
    world().loadSceneNow("Menu");
    frames(1);
  }
  LoadingManager& loader() { return *LoadingManager::instance; }
  SceneObject& bar() { return *world().findAny("sliderBar"); }
};

}  // namespace

// From a paused screen or a running one: the panel stands 2 seconds of game time with the bar
// hidden, then the bar shows 0 while the scene loads, and the next scene runs at scale 1.
TEST(LoadingManager, ChangesSceneTwoSecondsLaterEvenFromAPausedScreen) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    Loader s;
    if (paused) {
      s.world().time().hold("pause", s.world().findComponent<PauseOwner>());
      s.world().time().setRunning(0.0f);
    }
    s.loader().LoadScene("Next");
    EXPECT_TRUE(s.world().findAny("LoadingPanel")->activeInHierarchy());
    s.seconds(1.98);
    EXPECT_EQ(s.world().sceneName(), "Menu");
    EXPECT_FALSE(s.bar().activeInHierarchy());
    std::string barReadings;
    while (s.world().sceneName() == "Menu" && s.world().clock().gameTime < 3.0) {
      s.frames(1);
      if (s.world().sceneName() == "Menu" && s.bar().activeInHierarchy())
        barReadings += std::to_string(static_cast<int>(s.bar().get<Slider>()->value()));
    }
    EXPECT_EQ(s.world().sceneName(), "Next");
    EXPECT_FLOAT_EQ(s.world().timeScale(), 1.0f);
    ASSERT_FALSE(barReadings.empty());
    EXPECT_EQ(barReadings.find_first_not_of('0'), std::string::npos) << barReadings;
  }
}

TEST(LoadingManager, OfTwoRequestsWithinTwoSecondsOnlyTheLastIsLoaded) {
  Loader s;
  s.loader().LoadScene("Next");
  s.seconds(1.0);
  s.loader().LoadScene("Other");
  s.seconds(3.5);
  EXPECT_EQ(s.world().sceneName(), "Other");
  EXPECT_EQ(s.built["Next"], 0);
  EXPECT_EQ(s.built["Other"], 1);
}

TEST(LoadingManager, ANameOutsideTheBuildKeepsThePanelUp) {
  Loader s;
  s.loader().LoadScene("Nowhere");
  s.seconds(3.0);
  EXPECT_EQ(s.world().sceneName(), "Menu");
  EXPECT_TRUE(s.world().findAny("LoadingPanel")->activeInHierarchy());
  EXPECT_TRUE(s.world().log().contains("\"Nowhere\" is not in the build"));
}

TEST(LoadingManager, TheBarReadsOnlyWholeSteps) {
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.89f, 0.0f}, {0.9f, 1.0f}, {1.0f, 1.0f}};
  for (const auto& [progress, bar] : cases) EXPECT_FLOAT_EQ(loadedFraction(progress), bar) << progress;
}
