// What every menu screen shares: the backdrop with the game's title, the cash readout, the
// loading panel with its loader, dots and bar, the quit dialog, keyboard and controller focus,
// and the background music's template. Built from the UI kit in content/ui.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "content/ui/ui_kit.h"

namespace dm {
class LoadingManager;
class Templates;
class Text;
}  // namespace dm

namespace dm::content::menu {

// The background music: a looping source, tagged "sound", kept across scenes by its Sound.
inline constexpr const char* kMusicTemplate = "MenuMusic";
void defineMusic(Templates& templates);

// The screen's canvas with its backdrop (and keyboard and controller focus on its buttons).
SceneObject& screen(World& world, const std::string& title, const std::string& subtitle = {});
// "CASH" and the figure, at the top right; returns the figure's text.
Text& cashReadout(World& world, SceneObject& canvas);
// The loading panel (hidden) and the scene's loader bound to it, dots and bar included.
LoadingManager& loadingPanel(World& world, SceneObject& canvas);
// The quit dialog, with its yes and no buttons bound to `owner`'s Exit_Yes and Exit_No.
SceneObject& quitDialog(World& world, SceneObject& canvas, Component& owner);
// A back button at the top left.
Button& backButton(World& world, SceneObject& canvas, const std::string& name);

// A colour of the menus' look.
inline const glm::vec4 kBackdrop{0.06f, 0.07f, 0.08f, 1.0f};
inline const glm::vec4 kBlood{0.50f, 0.05f, 0.04f, 1.0f};
inline const glm::vec4 kLocked{0.0f, 0.0f, 0.0f, 0.7f};

}  // namespace dm::content::menu
