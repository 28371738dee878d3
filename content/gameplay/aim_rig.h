// The aim assistance on the player's view: an "AimAssist" object carrying LookAtEnemy is put
// between the camera and what carried it, so the view (and the crosshair in its middle) follows
// it toward the nearest zombie. Its cone starts from "AimCone", where the camera stood, which
// turns with the player's own looking and not with the assist.
#pragma once

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content {

inline constexpr float kAimLookSpeed = 4.0f;  // the share of the turn toward the target made per second

void fitAimAssist(World& world, SceneObject& camera);

}  // namespace dm::content
