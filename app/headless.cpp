/*
 * Loads the starting scene, and drives the world through one of four runs: bot missions, a console
 * script, the mission demo or a counted number of frames.
 */
#include "app/headless.h"

#include <fstream>
#include <ostream>

#include "app/bot/bot.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"

namespace dm::app {

bool enterStartScene(World& world, const Options& options, std::ostream& err) {
  // Checked first because the default name below is read from scene 0.
  if (world.scenes().count() == 0) {
    err << "deadmile: the build holds no scenes\n";
    return false;
  }
  const std::string name = options.scene.empty() ? world.scenes().at(0)->name : options.scene;
  if (!world.scenes().find(name)) {
    err << "deadmile: no scene named \"" << name << "\"; the build has:";
    for (int i = 0; i < world.scenes().count(); ++i) err << " " << world.scenes().at(i)->name;
    err << "\n";
    return false;
  }
  return world.loadSceneNow(name);
}

int runHeadless(World& world, Console& console, const Options& options, std::ostream& out, std::ostream& err) {
  // Order decides: when bot missions are given, a script or frame count is ignored.
  if (!options.botMissions.empty()) return runBot(world, console, options.botMissions, out);
  if (!options.script.empty()) {
    std::ifstream script(options.script);
    if (!script) {
      err << "deadmile: cannot read the script " << options.script << "\n";
      return 2;
    }
    return console.run(script, err);
  }
  // A negative count means the demo; 0 steps no frames but still runs the hash command.
  if (options.frames < 0) return content::runMissionDemo(world, console);
  // A quit request ends the loop early, and the result is still 0.
  for (int i = 0; i < options.frames && !world.device().quitRequested(); ++i) console.stepFrame();
  console.execute("hash");
  out.flush();
  return 0;
}

}  // namespace dm::app
