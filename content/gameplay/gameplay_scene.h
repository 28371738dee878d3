// The "GamePlay" scene: the mission controller and its HUD, dialogs (tagged "Dialog", in the
// order a watcher reports them) and per-mission lists for all 18 missions, the player at the
// selected mission's start, and that mission's street (ground, building fronts, the trigger at
// the route's end).
#pragma once

#include "content/gameplay/mission_table.h"
#include "content/weapons/weapon_catalogue.h"

namespace dm {
class World;
}

namespace dm::content {

void buildGamePlayScene(World& world, const MissionTable& table, const WeaponCatalogue& weapons);

}  // namespace dm::content
