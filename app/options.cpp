/*
 * Turns the command line into an Options value. CLI11 writes each flag straight into its field, so
 * a flag left out keeps the default from Options. What no single flag holds is worked out after
 * the parse: the bot's mission list, whether a seed was given, and the data folder. A bad line or
 * a bad mission list ends with exit code 2 and no options.
 */
#include "app/options.h"

#include <cstdlib>
#include <ostream>

#include <CLI/CLI.hpp>

#include "app/bot/mission_list.h"

namespace dm::app {

// A variable that is set but empty counts as unset: with XDG_DATA_HOME empty and HOME=/home/x the
// result is /home/x/.local/share/deadmile. The folder is only named here, not made.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "deadmile";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "deadmile";
  return std::filesystem::current_path() / "deadmile-data";
}

std::optional<Options> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode) {
  Options o;
  CLI::App cli{"Dead Mile: a first-person zombie shooter"};
  cli.name("deadmile");
  cli.add_flag("--headless", o.headless, "run without a window: fixed frame time, console output");
  cli.add_option("--scene", o.scene, "the scene to start in (default: the first of the build)");
  cli.add_option("--script", o.script, "console commands to run")->check(CLI::ExistingFile);
  // Kept because count() is the only way to tell `--seed 1` from no --seed at all: both leave
  // o.seed at 1.
  auto* seed = cli.add_option("--seed", o.seed, "seed of the game's random numbers (headless default: 1)");
  cli.add_option("--frame-time", o.frameTime, "seconds per headless frame")->check(CLI::Range(0.0001f, 1.0f));
  cli.add_option("--data-dir", o.dataDir, "where the progress store, the log and the settings live");
  cli.add_option("--content-dir", o.contentDir, "read the game's data tables from here instead of data/ beside deadmile")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--frames", o.frames, "frames to run (headless without a script; window with --screenshot)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", o.screenshot, "render --frames N frames in the window, save this PNG, exit");
  cli.add_option("--width", o.width, "window width")->check(CLI::Range(320, 16384));
  cli.add_option("--height", o.height, "window height")->check(CLI::Range(240, 16384));
  cli.add_option("--graphics", o.graphics, "OpenGL context tried first: gl33 or gles30 (default: settings.toml)")
      ->check(CLI::IsMember({"gl33", "gles30"}));
  std::string bot;
  cli.add_option("--bot", bot, "play missions headless with the bot: all, or numbers like 1,4,6-8 (1 to 18)");
  auto* record = cli.add_option("--record", o.record, "write a recording of this run (window or headless) to FILE");
  // The recording holds its own start, seed, frame times and inputs.
  cli.add_option("--replay", o.replay, "play a recording headless; exit 1 where it parts, 2 if it cannot be played")
      ->excludes(record)
      ->excludes("--script")
      ->excludes("--scene")
      ->excludes(seed)
      ->excludes("--frame-time")
      ->excludes("--frames")
      ->excludes("--screenshot")
      ->excludes("--bot");
  try {
    // Help arrives as an exception too, and its type derives from ParseError, so it has to be
    // caught first or --help would end with code 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    err << "deadmile: " << e.what() << "\n" << cli.help();
    exitCode = 2;
    return std::nullopt;
  }
  if (!bot.empty()) {
    std::string why;
    const auto missions = parseMissionList(bot, why);
    if (!missions) {
      err << "deadmile: --bot: " << why << "\n";
      exitCode = 2;
      return std::nullopt;
    }
    o.botMissions = *missions;
    // The bot implies headless, so main() does not ask for a display.
    o.headless = true;
  }
  o.seedGiven = seed->count() > 0;
  // Filled in after the parse so that --data-dir wins; callers get a folder that is not empty.
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  exitCode = 0;
  return o;
}

}  // namespace dm::app
