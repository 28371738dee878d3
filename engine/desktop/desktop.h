// The window back end's entry point: app/ calls this for window mode. It opens the SDL2
// window, draws the world every frame after World::step, feeds the controls from the devices,
// plays the sounds, and opens the developer console on a key.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/graphics_api.h"

namespace dm {

class World;
class Console;

namespace desktop {

struct WindowOptions {
  std::filesystem::path dataDir;    // where settings.toml lives
  std::string screenshotFile;       // with screenshotFrames: render that many frames, save, exit
  int screenshotFrames = 0;
  int width = 0;                    // 0: from the settings file
  int height = 0;
  // The kind of GL context tried first (empty: the settings file's); the other one when that fails.
  std::optional<GraphicsApi> graphics;
  // Folders searched for NAME.png pictures, first match wins; <dataDir>/pictures is added last.
  std::vector<std::filesystem::path> pictureFolders;
  std::filesystem::path fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Shows the touch controls from the start (otherwise the settings decide).
  bool touchControls = false;
  // Called at the start of every frame with its number (from 0), before the devices are
  // read: tests and tools push SDL events here to drive the window as a player would.
  std::function<void(int frame)> beforeFrame;
};

// Whether a window can be opened here (a display, or SDL's offscreen driver when asked for).
bool displayAvailable();

// Runs the game in a window until the player quits. Returns the process exit code.
int run(World& world, Console& console, const WindowOptions& options);

}  // namespace desktop
}  // namespace dm
