/*
 * Gives its rounds and grenades to the scene's weapon carrier when the player touches it, then
 * removes its own object.
 */
#include "packages/weaponkit/ammo_pickup.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "packages/weaponkit/weapon_carrier.h"

namespace dm {

void AmmoPickup::onTriggerEnter(Collider& other) {
  // The tag is tested on the root, so any collider in the player's hierarchy counts. The taken_
  // flag stops a second collider from collecting again.
  if (taken_ || !other.object().root().hasTag("Player")) return;
  // Found at the moment of pick-up: the selector may come and go with the player.
  WeaponCarrier* selector = world().findComponent<WeaponCarrier>();
  // Leaving before taken_ is set lets a later touch try again.
  if (!selector) {
    world().errorOnce("AmmoPickup.selector",
                      "AmmoPickup: the scene has no weapon selector to take the rounds; pickups stay where they lie");
    return;
  }
  taken_ = true;
  if (amountAmmo != 0) selector->PickAmmo(weaponNumber, amountAmmo);
  if (amountGrenades != 0) selector->PickGrenades(amountGrenades);
  selector->playSwithSound();
  world().remove(object());
}

void AmmoPickup::reflect(TypeBuilder<AmmoPickup>& t) {
  t.field("weaponNumber", &AmmoPickup::weaponNumber);
  t.field("amountAmmo", &AmmoPickup::amountAmmo);
  t.field("amountGrenades", &AmmoPickup::amountGrenades);
}

}  // namespace dm
