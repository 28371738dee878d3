// Everything the game's scenes are made of: registers the scene catalogue (in build order)
// and the templates with a world, the game's own console commands, and the headless demo.
#pragma once

namespace dm {
class World;
class Console;
}  // namespace dm

namespace dm::content {

void registerContent(World& world);

// The folder holding the data tables (content/data).
const char* dataDir();

// The game's console commands (mission, dialogs, hud, analytics, expect); see
// content/gameplay/headless_play.h.
void registerConsoleCommands(Console& console);

// Headless play without a script: plays mission 1 and prints the HUD's counters each second
// and each dialog as it appears. Returns the process exit code.
int runMissionDemo(World& world, Console& console);

}  // namespace dm::content
