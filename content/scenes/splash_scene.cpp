/*
 * Builds the splash screen: a loading bar and a percentage at the bottom, both handed to the
 * Splash component along with the name of the scene to load.
 */
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/scene_names.h"
#include "frontend/splash.h"

namespace dm::content {

void buildSplashScene(World& w) {
  SceneObject& canvas = menu::screen(w, "DEAD MILE", "one street, eighteen missions, no way back");
  SceneObject& bar = w.create("sliderBar", &canvas);
  ui::rect(bar, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -110.0f}, {640.0f, 28.0f});
  auto& slider = bar.add<Slider>();
  // The bar starts hidden and the percentage starts as an empty text, so no progress shows at
  // first.
  bar.setActive(false);
  Text& percent = ui::text(w, "loadingText", canvas, "", {0.5f, 1.0f}, {0.0f, -60.0f}, {200.0f, 40.0f}, 28.0f);

  SceneObject& holder = w.create("Splash");
  auto& splash = holder.add<Splash>();
  splash.LoadingSceneName = std::string(scenes::kPrivacyPolicy);
  splash.sliderBar = &slider;
  splash.loadingText = &percent;
}

}  // namespace dm::content
