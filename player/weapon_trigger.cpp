/*
 * Swaps weapon 12 into the player's hands when the player enters the zone, by starting the
 * selector's static routines on the trigger itself. The put-away must start before `weaponIndex`
 * is overwritten, because it takes the outgoing weapon's number from there.
 */
#include "player/weapon_trigger.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "player/weapon_selector.h"

namespace dm {

void WeaponTrigger::ShowMachineGun() {
  weaponselector* selector = weaponselector::instance.get();
  if (!selector) {
    world().errorOnce("weapontrigger-selector", object().name() + ": no weaponselector in the scene to hand the machine gun to");
    return;
  }
  if (kMachineGun >= static_cast<int>(selector->Weapons.size())) {
    world().errorOnce("weapontrigger-index", object().name() + ": the weapon list has no weapon " +
                                                 std::to_string(kMachineGun) + " (the machine gun); the pickup does nothing");
    return;
  }
  // Both routines run here, on the trigger: the selector's own timing, the zone's lifetime.
  start(weaponselector::putAway(selector, selector->weaponIndex));
  selector->playSwithSound();
  start(weaponselector::selection(selector, kMachineGun));
  selector->weaponIndex = kMachineGun;
}

void WeaponTrigger::onTriggerEnter(Collider& other) {
  if (!other.object().hasTag("Player")) return;
  ShowMachineGun();
  if (auto* box = object().get<BoxCollider>()) box->setEnabled(false);
  // Only the first child is hidden; the zone object itself stays active, with the two routines
  // still running on it.
  if (!object().children().empty()) object().children().front()->setActive(false);
}

void PickableGun::onTriggerEnter(Collider& other) {
  if (other.object().hasTag("Player")) world().log().error("Object Picked");
}

}  // namespace dm
