// The barrel set-pieces: for each of missions 1 to 15 a group of explosive barrels standing on
// the road between the start and the nearest spawn point, where the wave comes at the player,
// close enough together that one going off sets off the next. Built hidden; ShowBarrels shows
// the group of the mission being played.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace dm {
class World;
}

namespace dm::content {

struct MissionRow;

// Where mission m's barrels stand, in the mission's own axes (the start at the origin, forward
// down -Z); empty for missions without a group.
std::vector<glm::vec3> barrelGroupLayout(int m, const MissionRow& row);

// The stacks by the spawn points on a barrel-kill mission (empty for others), also in the
// mission's axes; a barrel-kill mission with a group has its stacks as well.
std::vector<glm::vec3> barrelStackLayout(int m, const MissionRow& row);

// A barrel-kill mission finds its stacks standing with its street.
void placeBarrelStacks(World& world, int m, const MissionRow& row);

// The "ShowBarrels" object and every mission's group under it.
void buildBarrelGroups(World& world, const std::vector<MissionRow>& missions);

}  // namespace dm::content
