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
using Buttons = void (*)(World& w, SceneObject& canvas, MainMenus& menus);

// The screen with its title, cash, music and what it says, then its buttons, then its quit
// dialog and loading panel over them.
void standIn(World& w, const std::string& title, const std::string& line, Buttons buttons) {
  SceneObject& canvas = menu::screen(w, title);
  SceneObject& holder = w.create("MainMenus");
  auto& menus = holder.add<MainMenus>();
  menus.MM_Sound = menu::kMusicTemplate;
  menus.Cash = &menu::cashReadout(w, canvas);
  ui::text(w, "StandInText", canvas, line, {0.5f, 0.5f}, {0.0f, -20.0f}, {900.0f, 120.0f}, 30.0f);
  buttons(w, canvas, menus);
  menus.ExitDialogue = &menu::quitDialog(w, canvas, menus);
  menu::loadingPanel(w, canvas);
}

const glm::vec2 kBottomRight{1.0f, 1.0f};
const glm::vec2 kOnwards{-170.0f, -58.0f};
const glm::vec2 kOnwardsSize{280.0f, ui::kThumb};
}  // namespace

void buildWeaponSelectionScene(World& w) {
  standIn(w, "LOADOUT", "The gun rack is still being stocked: you go out with the weapons you carry.",
          [](World& w, SceneObject& canvas, MainMenus& menus) {
            menu::backButton(w, canvas, "BackButton").onClick.bind(menus, "BackToLevelSelection");
            ui::button(w, "StartButton", canvas, "START", kBottomRight, kOnwards, kOnwardsSize)
                .onClick.bind(menus, "GotoGameplay");
          });
}

void buildInventoryScene(World& w) {
  standIn(w, "ARMORY", "The armory opens its doors soon. Until then, save your cash.",
          [](World& w, SceneObject& canvas, MainMenus& menus) {
            // The armory's ways out load at once, without the loading panel.
            auto& exit = menus.object().add<SceneExit>();
            menu::backButton(w, canvas, "BackButton").onClick.bind(exit, "Load", std::string(scenes::kMainMenu));
            ui::button(w, "PlayButton", canvas, "PLAY", kBottomRight, kOnwards, kOnwardsSize)
                .onClick.bind(exit, "Load", std::string(scenes::kGamePlay));
          });
}

}  // namespace dm::content
