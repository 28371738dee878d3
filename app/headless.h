// Headless mode: builds the first scene (or the one asked for), runs frames at a fixed frame
// time with a fixed seed, and runs console scripts, printing to standard output.
#pragma once

#include <iosfwd>

#include "app/options.h"

namespace dm {
class World;
class Console;
}

namespace dm::app {

// Loads the starting scene. Returns false (with a message on err) when it does not exist.
bool enterStartScene(World& world, const Options& options, std::ostream& err);

// Runs the headless game: the script if one was given, otherwise `frames` frames and the
// state hash, or with no --frames the content's demo run of mission 1. Returns the exit code.
int runHeadless(World& world, Console& console, const Options& options, std::ostream& out, std::ostream& err);

}  // namespace dm::app
