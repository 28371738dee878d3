/*
 * Works in two stages joined by a flag: a timed routine raises loading, and the first frame that
 * sees it shows the bar and starts the load.
 */
#include "frontend/splash.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/loading_manager.h"
#include "frontend/scene_names.h"
#include "progress/keys.h"

namespace dm {

namespace {
constexpr float kSplashSeconds = 2.0f;  // the title stands this long before the load begins
}  // namespace

void Splash::onStart() {
  // Only a stored 1 replaces the scene set in the field; with another value that scene stands.
  if (store().getInt(keys::kPrivacy) == 1) LoadingSceneName = std::string(scenes::kMainMenu);
  start(LoadScene());
}

Routine Splash::LoadScene() {
  co_await seconds(kSplashSeconds);
  loading = true;
}

void Splash::onFrame() {
  // loading stays true from here on, so loadScene is what keeps later frames from starting a
  // second load.
  if (!loading || loadScene) return;
  loadScene = true;
  if (Slider* bar = sliderBar.get()) bar->object().setActive(true);
  start(LoadNewScene(world(), LoadingSceneName, sliderBar, loadingText));
}

void Splash::reflect(TypeBuilder<Splash>& t) {
  t.field("LoadingSceneName", &Splash::LoadingSceneName).field("loadingText", &Splash::loadingText);
  t.field("sliderBar", &Splash::sliderBar).field("loading", &Splash::loading).field("loadScene", &Splash::loadScene);
}

}  // namespace dm
