// `deadmile --bot MISSIONS`: a player that works through the campaign headless. For each
// mission it walks the menus (the armory for the side mission's gun, mission selection, the
// loadout), plays it through the named controls (app/bot/pilot.h) and reports how it went:
//
//   mission 6: complete, 3 stars, time 212 / 480 s, kills 22 / 22, distance 149 / 145 m,
//     health 64 %, shots 88, accuracy 61 %, cash +3050        (one line)
//   campaign: won W / N, three stars S / N, game time G s, wall time T s
//   hash = ...
//
// It reads the world to decide and presses only what a player could: controls and buttons.
#pragma once

#include <iosfwd>
#include <vector>

namespace dm {
class Console;
class World;
}  // namespace dm

namespace dm::app {

// Plays `missions` (0-based indexes, in order) from whatever scene the world is in. Returns
// 0 when every one of them was won, 1 otherwise.
int runBot(World& world, Console& console, const std::vector<int>& missions, std::ostream& out);

}  // namespace dm::app
