// Weapon pickups on the route. WeaponTrigger: the first time the player walks into its trigger,
// the machine gun (weapon 12) is brought out in place of the weapon in hand, and the zone is
// spent (its box collider off, its pickup model, the first child, hidden). PickableGun: a pickup
// zone that only logs "Object Picked".
#pragma once

#include "engine/core/component.h"

namespace dm {

class WeaponTrigger : public Component {
  DM_COMPONENT(WeaponTrigger)
 public:
  static constexpr int kMachineGun = 12;

  void ShowMachineGun();
  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder<WeaponTrigger>& t) { t.op("ShowMachineGun", &WeaponTrigger::ShowMachineGun); }
};

class PickableGun : public Component {
  DM_COMPONENT(PickableGun)
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace dm
