// The gameplay scene at the screens the window tests look at: the objective panel it opens
// on, the mission running (the HUD, and the touch controls when shown), the pause dialog.
#pragma once

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

namespace dm::test {

enum class GameplayScreen { Objective, Running, Paused };

inline const char* screenName(GameplayScreen s) {
  return s == GameplayScreen::Objective ? "objective panel" : s == GameplayScreen::Running ? "mission running" : "paused";
}

inline void pressButton(World& w, const char* name) {
  SceneObject* o = w.find(name);
  ASSERT_NE(o, nullptr) << name;
  ASSERT_TRUE(o->get<Button>()->press()) << name;
}

inline void openGameplay(SceneTest& scene, GameplayScreen screen) {
  World& w = scene.world();
  content::registerContent(w);
  ASSERT_TRUE(w.loadSceneNow("GamePlay"));
  scene.frames(1);
  if (screen == GameplayScreen::Objective) return;
  pressButton(w, "ObjectiveDGStart");
  scene.frames(2);
  if (screen == GameplayScreen::Running) return;
  pressButton(w, "PauseButton");
  scene.frames(1);
}

}  // namespace dm::test
