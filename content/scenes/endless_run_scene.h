// The "EndlessRun" scene: the endless mode. Two open street segments leapfrog ahead of the
// player down +x (Endless, GameManager, EndlessEnvironment), each with its own tile of the
// navigation mesh and its spawn points; the spawner in infinite mode, harder the farther the
// run goes (EndlessDifficulty); the player from its template with the loadout in the store; the
// run's HUD (kills, wave, cash, distance, time survived, health, ammunition), its pause dialog
// and its results at death (EndlessRun). The main menu starts it by loading the scene by name (scenes::kEndlessRun).
#pragma once

#include <glm/glm.hpp>

namespace dm {
class World;
}

namespace dm::content {

struct WeaponCatalogue;

// How the ground is laid, for the scene and for whoever checks it: each patch covers
// [its x, its x + kEndlessPatchLength] along the run, and a patch leaps twice that.
inline constexpr float kEndlessPatchLength = 60.0f;
inline constexpr float kEndlessLeap = 2.0f * kEndlessPatchLength;

void buildEndlessRunScene(World& world, const WeaponCatalogue& weapons);

}  // namespace dm::content
