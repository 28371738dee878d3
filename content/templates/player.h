// The "Player" template: the player stand-in. It turns (PlayerTurn), stands as a kinematic
// capsule that triggers see, is walked by the auto-walk over the navigation mesh (its agent is
// on only while walking), says its "go" lines and plays its footsteps, and carries the camera
// at eye height. Missions and the endless run build it the same way.
#pragma once

namespace dm {
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kPlayer = "Player";

struct PlayerParts {
  SceneObject& root;    // named and tagged "Player"
  SceneObject& camera;  // "Camera", under the root
};

// Builds the player at the origin. A scene builds it in place (the object keeps the name its
// controller's field expects); spawned copies come from `definePlayer`.
PlayerParts buildPlayer(World& world);
void definePlayer(Templates& templates);

}  // namespace dm::content::templates
