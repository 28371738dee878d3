// Everything the game's scenes are made of: registers the scene catalogue (in build order)
// and the templates with a world, the game's own console commands, and the headless demo.
#pragma once

#include <filesystem>

namespace dm {
class World;
class Console;
}  // namespace dm

namespace dm::content {

// Reads the data tables from `dataDir` (empty: the ones shipped beside the executable) and
// registers the scenes and templates. A missing or broken table is reported once and the
// built-in values stand in.
void registerContent(World& world, const std::filesystem::path& dataDir = {});

// The data tables shipped with the game: data/ beside the running executable (found through
// /proc/self/exe). Empty when the executable's own path cannot be found.
std::filesystem::path dataDir();

// The game's console commands (mission, dialogs, hud, analytics, expect, ads); see
// content/gameplay/headless_play.h and content/ads/ad_commands.h.
void registerConsoleCommands(Console& console);

// Headless play without a script: plays mission 1 and prints the HUD's counters each second
// and each dialog as it appears. Returns the process exit code.
int runMissionDemo(World& world, Console& console);

}  // namespace dm::content
