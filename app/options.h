// The command line of `deadmile`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dm::app {

struct Options {
  bool headless = false;
  std::string scene;             // empty: the first scene of the build
  std::filesystem::path script;  // console commands to run (headless, or at window start)
  std::uint64_t seed = 1;
  bool seedGiven = false;         // --seed on the command line (else window play seeds from the clock)
  float frameTime = 1.0f / 60.0f;
  std::filesystem::path dataDir;  // empty: the player's data folder
  std::filesystem::path contentDir;  // the data tables; empty: those shipped beside the executable
  int frames = -1;                // headless without a script: how many frames (-1: the demo's own)
  std::string screenshot;
  int width = 0;
  int height = 0;
  std::string graphics;  // "gl33" or "gles30"; empty: the settings file decides
  std::filesystem::path record;  // write the run's inputs and frame digests here
  std::filesystem::path replay;  // play this recording headless and check it
  std::vector<int> botMissions;  // --bot: the missions the bot plays (0-based); empty: no bot
};

// Parses the command line. On a bad command line returns nothing, having printed the error
// and the usage to `err`; `exitCode` is then 2 (or 0 for --help).
std::optional<Options> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode);

// $XDG_DATA_HOME/deadmile, or ~/.local/share/deadmile, or ./deadmile-data as a last resort.
std::filesystem::path defaultDataDir();

}  // namespace dm::app
