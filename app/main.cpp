// deadmile: the game. Window mode by default; --headless for scripts, tests and the bot.
#include <iostream>

#include "app/headless.h"
#include "app/options.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"

int main(int argc, char** argv) {
  int code = 0;
  auto options = dm::app::parseOptions(argc, argv, std::cout, std::cerr, code);
  if (!options) return code;

  dm::WorldOptions worldOptions;
  worldOptions.dataDir = options->dataDir;
  worldOptions.seed = options->seed;
  dm::World world(worldOptions);
  dm::content::registerContent(world);

  bool headless = options->headless;
  if (!headless && !dm::desktop::displayAvailable()) {
    std::cerr << "deadmile: no display to open a window on; running headless instead\n";
    headless = true;
  }

  if (!dm::app::enterStartScene(world, *options, std::cerr)) return 2;
  dm::Console console(world, std::cout, options->frameTime);
  dm::content::registerConsoleCommands(console);
  if (headless) return dm::app::runHeadless(world, console, *options, std::cout, std::cerr);

  // A script in window mode runs first, before the window opens: it sets a scene up for a look
  // or a screenshot (tap the start button, walk somewhere).
  if (!options->script.empty()) {
    dm::app::Options scriptOnly = *options;
    if (int scriptCode = dm::app::runHeadless(world, console, scriptOnly, std::cout, std::cerr); scriptCode != 0)
      return scriptCode;
  }

  dm::desktop::WindowOptions window;
  window.dataDir = options->dataDir;
  window.screenshotFile = options->screenshot;
  window.screenshotFrames = options->screenshot.empty() ? 0 : (options->frames > 0 ? options->frames : 60);
  window.width = options->width;
  window.height = options->height;
  return dm::desktop::run(world, console, window);
}
