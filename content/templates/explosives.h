// The explosives' templates: "Explosion" (a flash, a fireball and smoke, a light that dies away,
// two explosion sounds taken in turn, a push and a hurt within five metres, a shake for a player
// nearby) and "HandGrenade" (a small heavy body that bounces and rolls, on a two-second fuse).
#pragma once

#include <glm/vec3.hpp>

namespace dm {
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kHandGrenade = "HandGrenade";

void defineExplosives(Templates& templates);

// The explosion's show without its push and hurt, for what bursts by its own rules: the flash,
// fireball and smoke, a bang taken in turn with the scene's others and a shake for a player
// nearby, as a hidden child of `parent` at `at` (its own axes) that plays it all when shown.
// Made with its owner, it is warm when needed: showing it spawns and allocates nothing.
SceneObject& addExplosionShow(World& world, SceneObject& parent, const glm::vec3& at);

// Makes `arm` (the grenade arm under the weapon root) throw hand grenades: its throw clip, its
// throwgrenade and the sound of the throw.
void equipGrenadeArm(World& world, SceneObject& arm);

}  // namespace dm::content::templates
