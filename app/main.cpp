// deadmile: the game. Window mode by default; --headless for scripts, tests and the bot.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/data_lock.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/replay.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"

int main(int argc, char** argv) {
  int code = 0;
  auto options = dm::app::parseOptions(argc, argv, std::cout, std::cerr, code);
  if (!options) return code;
  // A replay stands alone: headless, its own seed and store, nothing of the player's folder.
  if (!options->replay.empty()) return dm::app::runReplay(*options, std::cout, std::cerr);

  bool headless = options->headless;
  if (!headless && !dm::desktop::displayAvailable()) {
    if (!options->screenshot.empty()) {
      std::cerr << "deadmile: no display to open a window on, so no screenshot can be taken; "
                   "run under xvfb-run or with SDL_VIDEODRIVER=offscreen\n";
      return 3;
    }
    std::cerr << "deadmile: no display to open a window on; running headless instead\n";
    headless = true;
  }

  // Held until the game ends: a second copy on the same folder reads the progress but saves
  // nothing, so neither overwrites the other's.
  std::error_code folderError;
  std::filesystem::create_directories(options->dataDir, folderError);
  const dm::app::DataFolderLock folderLock(options->dataDir);
  if (!folderLock.message().empty()) std::cerr << "deadmile: " << folderLock.message() << "\n";

  dm::WorldOptions worldOptions;
  worldOptions.dataDir = options->dataDir;
  worldOptions.saveProgress = !folderLock.heldElsewhere();
  // Headless runs replay: seed 1 unless told. A player's session draws fresh numbers (the sky,
  // the zombies' health) unless --seed asks for a particular run.
  worldOptions.seed = options->seedGiven || headless || !options->screenshot.empty()
                          ? options->seed
                          : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  dm::World world(worldOptions);
  // A recording takes the store as it was loaded, before the game's content reads it.
  std::optional<dm::app::Recorder> recorder;
  if (!options->record.empty()) recorder.emplace(world, *options);
  dm::content::registerContent(world, options->contentDir);

  if (!dm::app::enterStartScene(world, *options, std::cerr)) return 2;
  if (std::string why; recorder && !recorder->start(options->record, why)) {
    std::cerr << "deadmile: " << why << "\n";
    return 2;
  }
  // Every way out of the run closes the recording.
  auto ended = [&](int runCode) {
    return recorder ? dm::app::endRecording(*recorder, *options, !headless, runCode, std::cout, std::cerr) : runCode;
  };
  dm::Console console(world, std::cout, options->frameTime);
  dm::content::registerConsoleCommands(console);
  if (headless) return ended(dm::app::runHeadless(world, console, *options, std::cout, std::cerr));

  // A script in window mode runs first, before the window opens: it sets a scene up for a look
  // or a screenshot (tap the start button, walk somewhere).
  if (!options->script.empty()) {
    dm::app::Options scriptOnly = *options;
    if (int scriptCode = dm::app::runHeadless(world, console, scriptOnly, std::cout, std::cerr); scriptCode != 0)
      return ended(scriptCode);
  }

  dm::desktop::WindowOptions window;
  window.dataDir = options->dataDir;
  window.screenshotFile = options->screenshot;
  window.screenshotFrames = options->screenshot.empty() ? 0 : (options->frames > 0 ? options->frames : 60);
  window.width = options->width;
  window.height = options->height;
  window.graphics = dm::desktop::parseGraphics(options->graphics);
  return ended(dm::desktop::run(world, console, window));
}
