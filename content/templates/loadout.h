// The player's weapons, built from the weapon catalogue and hung on the player's weapon root:
// every gun of the catalogue (hidden until the selector shows one), the melee weapons and
// grenades as items the selector lists, the hit-scan firer at the eye, the grenade arm and the
// blade that the guns' grenade and melee switches bring out. The player carries the loadout
// (made first, so the stored choices are applied before the selector starts) and the weapon
// selector; the guns' parent keeps the per-gun kill counters.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace dm {
class Camera;
class SceneObject;
class World;
class raycastfire;
class weaponselector;
}  // namespace dm

namespace dm::content {

struct WeaponCatalogue;
namespace templates {
struct PlayerParts;
}

struct LoadoutRig {
  SceneObject& player;                 // carries the selector; tagged "Player"
  SceneObject& weaponRoot;             // in the view's axes (under the main camera)
  SceneObject* recoilCamera = nullptr;  // carries the camera look; a shot sends it "dorecoil"
  Camera* weaponCamera = nullptr;       // draws the held weapon; its field of view follows the aim
};

struct Loadout {
  weaponselector& selector;
  raycastfire& firer;
  SceneObject& guns;  // the weapon objects, in the selector's order
};

// The selector's order is the catalogue's: the rifle list (so weapon 12 is the first machine
// gun), then the pistols, the melee weapons and the grenades.
Loadout buildLoadout(World& world, const LoadoutRig& rig, const WeaponCatalogue& catalogue);
// The same on the player of the player template: its weapon root, recoil camera and weapon camera.
Loadout buildLoadout(World& world, const templates::PlayerParts& player, const WeaponCatalogue& catalogue);

// The catalogue's machine-gun pickups, each under its mission's content root (shown when the
// mission starts), across the route at its distance from the start.
void placeMachineGunPickups(World& world, const WeaponCatalogue& catalogue, const std::vector<ObjectRef>& missionRoots);

// The HUD's part of the weapons: the ammunition text ("ammotext"), the grenade count
// ("grenadetext") and the crosshair ("AIM"), under `hud`.
void buildWeaponHud(World& world, SceneObject& hud, weaponselector& selector);

}  // namespace dm::content
