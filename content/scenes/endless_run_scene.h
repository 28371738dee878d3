// The "EndlessRun" scene: the endless mode. Two open street segments leapfrog ahead of the
// player down +x (Endless, GameManager, EndlessEnvironment), the player from its template, the
// run's HUD (kills, distance, time survived), its pause dialog and its results at death
// (EndlessRun). The main menu starts it by loading the scene by name (scenes::kEndlessRun).
#pragma once

#include <glm/glm.hpp>

namespace dm {
class World;
}

namespace dm::content {

// How the ground is laid, for the scene and for whoever checks it: each patch covers
// [its x, its x + kEndlessPatchLength] along the run, and a patch leaps twice that.
inline constexpr float kEndlessPatchLength = 60.0f;
inline constexpr float kEndlessLeap = 2.0f * kEndlessPatchLength;

void buildEndlessRunScene(World& world);

}  // namespace dm::content
