// Grenade crates on the routes of the grenade missions: the three grenades a mission starts
// with cannot make twenty head hits, so crates lie across the road between the first spawn
// point and the route's end, each an "AmmoPickup" handing grenades to the weapon selector.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace dm {
class World;
}

namespace dm::content {

struct MissionRow;

// How far down the route (metres from the start) mission m's crates lie; empty for missions
// whose side mission is not grenade kills.
std::vector<float> grenadeCrateLayout(int m, const MissionRow& row);

// Each grenade mission's crates, under its content root so they wake with the mission.
void placeGrenadeCrates(World& world, const std::vector<MissionRow>& missions,
                        const std::vector<ObjectRef>& missionRoots);

}  // namespace dm::content
