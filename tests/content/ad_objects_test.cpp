// The ad objects as content builds them: one of each for the run however often a scene that
// shows ads is built, and the full-screen ad over everything, presses included.
#include <gtest/gtest.h>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "ads/pelion_mediox_vorta.h"
#include "content/content.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"
#include "mission/game_play.h"

namespace dm::content {
namespace {

// The game's content in a quiet world, on the mission screen after its first frame.
std::unique_ptr<World> missionScreen() {
  WorldOptions options;
  options.echoLog = false;
  auto w = std::make_unique<World>(options);
  registerContent(*w);
  w->loadSceneNow("GamePlay");
  w->step(1.0f / 60.0f);
  return w;
}

TEST(AdObjects, OneOfEachServesTheRunAcrossReloadsOfTheMissionScreen) {
  auto world = missionScreen();
  World& w = *world;
  PelionMedioxVorta* manager = PelionMedioxVorta::Instance.get();
  ASSERT_NE(manager, nullptr);
  w.loadSceneNow("GamePlay");
  w.step(1.0f / 60.0f);
  std::vector<PelionMedioxVorta*> managers;
  std::vector<AdCalls*> calls;
  std::vector<AdScreen*> screens;
  w.findComponents(managers, true);
  w.findComponents(calls, true);
  w.findComponents(screens, true);
  EXPECT_EQ(managers.size(), 1u);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(screens.size(), 1u);
  EXPECT_EQ(PelionMedioxVorta::Instance.get(), manager);
  EXPECT_EQ(w.log().count("a second ad manager"), 0u);
}

TEST(AdObjects, TheFullScreenAdCoversTheEndingsDialogAndItsButtons) {
  auto world = missionScreen();
  World& w = *world;
  GamePlay::instance->LevelFailed_Died();
  w.step(1.0f / 60.0f);
  ASSERT_TRUE(w.findAny("AdPanel")->activeInHierarchy());
  UiLayout layout;
  layout.build(w, kReferenceScreen);
  EXPECT_TRUE(layout.modalShown());
  const Button* restart = w.findAny("LevelFailedDiedRestart")->get<Button>();
  ASSERT_NE(restart, nullptr);
  const UiReach reach = layout.reach(*restart);
  EXPECT_EQ(reach.why, UiReach::Why::Covered);
  ASSERT_NE(reach.by, nullptr);
  EXPECT_EQ(reach.by->name(), "AdPanel");
  EXPECT_EQ(layout.reach(*w.findAny("AdPanelClose")->get<Button>()).why, UiReach::Why::Reached);
}

}  // namespace
}  // namespace dm::content
