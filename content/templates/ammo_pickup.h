// The "AmmoPickup" template: an ammunition box on display, turning slowly over a low plinth,
// inside a trigger the player walks into. Its model is the root's first child
// ("PickupModel"), which is what a spent pickup hides. The resupply itself (the weapon kit's
// pickup calling weaponselector.PickAmmo) goes on the root, where the trigger is.
#pragma once

namespace dm {
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kAmmoPickup = "AmmoPickup";

SceneObject& buildAmmoPickup(World& world);
void defineAmmoPickup(Templates& templates);

}  // namespace dm::content::templates
