// The "Player" template: the first-person player (its parts named after the controller's
// fields that point at them). The character capsule carries the controller, the health bridge
// and the turning, a touch trigger zombies hurt it through, its two sound sources, and the
// camera rig: the eye height that follows crouching, the head, the recoil camera with the
// pitch, the main camera, the weapon root and the weapon camera that draws the held weapon
// over the world. The auto-walk rides on it too, with its voice and footsteps. Missions and
// the endless run build it the same way.
#pragma once

namespace dm {
class SceneObject;
class Templates;
class World;
class playercontroller;
class VerdelAIPlayerHealth;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kPlayer = "Player";

struct PlayerParts {
  SceneObject& root;             // named and tagged "Player", on the "Player" layer
  SceneObject& camera;           // "Camera": the main camera
  SceneObject& weaponRoot;       // "weaponroot": the guns go under it, on the "Weapon" layer
  playercontroller& controller;  // the pain flash is the scene's to give it
  VerdelAIPlayerHealth& health;  // so are the HUD's health text and the death event's binding
};

// Builds the player at the origin, facing -Z. A scene builds it in place (the object keeps the
// name its controller's field expects); spawned copies come from `definePlayer`.
PlayerParts buildPlayer(World& world);
void definePlayer(Templates& templates);

// The pain flash over the whole of `canvas` that the player's controller fades with its hit
// points ("painflashtexture": red, clear until the player is hurt; presses pass through it).
void buildPainFlash(World& world, SceneObject& canvas, playercontroller& controller);

}  // namespace dm::content::templates
