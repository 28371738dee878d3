// The player's desktop settings, kept in settings.toml in the player's data folder: window
// size and fullscreen, the kind of OpenGL context, vertical sync and a frame-rate cap, master
// volume, mouse sensitivity and invert, whether the touch controls show and their size and
// opacity, input rebindings, music volume, hold or toggle for aim and crouch, reduce motion,
// text size, battery mode, aim assist and auto-fire (the game's options screen changes these through the runtime's
// PlayerSettings; left at "auto", the aim's two follow the device played with). A missing file is
// written with the defaults; a bad file is reported with its line and left alone (the
// player's edits are not lost) while the game runs on defaults; a bad value falls back to its
// default with a line saying which.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/desktop/graphics_api.h"
#include "engine/media/player_settings.h"

namespace dm {
class Log;
}

namespace dm::desktop {

enum class TouchControls { Auto, Always, Never };  // auto: once a finger touches the screen

struct Settings {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int fpsCap = 0;  // 0: no cap beyond vertical sync
  GraphicsApi graphics = GraphicsApi::Gl33;  // the context tried first; the other if it fails
  float masterVolume = 1.0f;
  float mouseSensitivity = 1.0f;
  bool invertMouse = false;
  TouchControls touchControls = TouchControls::Auto;
  std::vector<std::pair<std::string, std::string>> bindings;  // input name -> control
  float musicVolume = 0.8f;
  float touchSize = 1.0f;
  float touchOpacity = 0.6f;
  bool toggleAim = false;
  bool toggleCrouch = true;
  bool reduceMotion = false;
  GoreLevel gore = GoreLevel::On;
  float textScale = 1.0f;
  bool batteryMode = false;
  // None ("auto" in the file): on for touch play, off for mouse and keys (see aimAssistFor).
  std::optional<AimAssist> aimAssist;
  std::optional<bool> autoFire;

  bool operator==(const Settings&) const = default;
};

// Parses settings text; problems are appended to `problems` (one line each) and the values
// concerned keep their defaults. Returns false when the text is not TOML at all.
bool parseSettings(const std::string& text, Settings& out, std::vector<std::string>& problems);
std::string formatSettings(const Settings& s);

// The options the game shows and changes, and the file's values they come from and go back to.
PlayerOptions playerOptions(const Settings& s);
void applyPlayerOptions(const PlayerOptions& options, Settings& s);
// The frame-rate cap in force: battery mode holds it at PlayerSettings::kBatteryFps or below.
int effectiveFpsCap(const Settings& s);
// The share of the window's pixels (per side) the 3D scene draws at: lower in battery mode.
float renderScaleOf(const Settings& s);

// Loads `<dataDir>/settings.toml`, logging problems; writes the defaults when it is missing.
// An empty dataDir gives the defaults and touches no file.
// `unreadable` is set when the file exists but could not be used: then nothing should be saved
// over it until the player has fixed or removed it.
Settings loadSettings(const std::filesystem::path& dataDir, Log& log, bool* unreadable = nullptr);
bool saveSettings(const std::filesystem::path& dataDir, const Settings& s, Log& log);

}  // namespace dm::desktop
