#include "mission/objectives.h"

#include <array>

#include "progress/keys.h"

namespace dm::mission {

namespace {

using namespace dm::keys;

// Kills, metres, side counter, side threshold. Missions 1 to 3 are kill-only warm-ups, the
// route opens at mission 4, side missions start at mission 6.
constexpr std::array<Objective, kMissionCount> kObjectives{{
    {2, 0, {}, 0},
    {4, 0, {}, 0},
    {6, 0, {}, 0},
    {12, 100, {}, 0},
    {18, 130, {}, 0},
    {22, 145, kRevolverKills, 5},
    {28, 160, kRevolverKills, 6},
    {30, 175, kKilledByBarrel, 7},
    {35, 200, kKilledByBarrel, 8},
    {38, 220, kRevolverKills, 9},
    {45, 250, kKilledByGrenade, 9},
    {50, 270, kShotgun2Kills, 12},
    {60, 300, kKilledByBarrel, 14},
    {63, 320, kSCrifleKills, 16},
    {65, 350, kKilledByGrenade, 18},
    {70, 370, kKilledByBarrel, 20},
    {75, 400, kKilledByGrenade, 22},
    {100, 450, kKilledByGrenade, 24},
}};

}  // namespace

const Objective* objectiveFor(int index) {
  if (index < 0 || index >= kMissionCount) return nullptr;
  return &kObjectives[static_cast<std::size_t>(index)];
}

}  // namespace dm::mission
