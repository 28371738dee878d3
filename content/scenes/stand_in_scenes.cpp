// The weapon selection screen and the armory before the weapon catalogue fills them: each says
// what is coming and keeps every way in and out of it working.
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/main_menus.h"
#include "frontend/scene_exit.h"
#include "frontend/scene_names.h"

namespace dm::content {

namespace {
void notice(World& w, SceneObject& canvas, const std::string& line) {
  ui::text(w, "StandInText", canvas, line, {0.5f, 0.5f}, {0.0f, -20.0f}, {900.0f, 120.0f}, 30.0f);
}
}  // namespace

void buildWeaponSelectionScene(World& w) {
  SceneObject& canvas = menu::screen(w, "LOADOUT");
  SceneObject& holder = w.create("MainMenus");
  auto& menus = holder.add<MainMenus>();
  menus.MM_Sound = menu::kMusicTemplate;
  menus.Cash = &menu::cashReadout(w, canvas);
  notice(w, canvas, "The gun rack is still being stocked: you go out with the weapons you carry.");
  menu::backButton(w, canvas, "BackButton").onClick.bind(menus, "BackToLevelSelection");
  ui::button(w, "StartButton", canvas, "START", {1.0f, 1.0f}, {-170.0f, -60.0f}, {280.0f, 70.0f})
      .onClick.bind(menus, "GotoGameplay");
  menus.ExitDialogue = &menu::quitDialog(w, canvas, menus);
  menu::loadingPanel(w, canvas);
}

void buildInventoryScene(World& w) {
  SceneObject& canvas = menu::screen(w, "ARMORY");
  SceneObject& holder = w.create("MainMenus");
  auto& menus = holder.add<MainMenus>();
  menus.MM_Sound = menu::kMusicTemplate;
  menus.Cash = &menu::cashReadout(w, canvas);
  notice(w, canvas, "The armory opens its doors soon. Until then, save your cash.");
  auto& exit = holder.add<SceneExit>();
  menu::backButton(w, canvas, "BackButton").onClick.bind(exit, "Load", std::string(scenes::kMainMenu));
  ui::button(w, "PlayButton", canvas, "PLAY", {1.0f, 1.0f}, {-170.0f, -60.0f}, {280.0f, 70.0f})
      .onClick.bind(exit, "Load", std::string(scenes::kGamePlay));
  menus.ExitDialogue = &menu::quitDialog(w, canvas, menus);
  menu::loadingPanel(w, canvas);
}

}  // namespace dm::content
