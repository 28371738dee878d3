// AmmoPickup: a box of rounds lying in the street. When the player walks into its trigger it
// hands `amountAmmo` rounds for weapon `weaponNumber` to the weapon selector (PickAmmo), plays
// the selector's switch sound and removes itself. A grenade crate hands `amountGrenades` as well
// (PickGrenades). Sends and answers nothing.
#pragma once

#include "engine/core/component.h"

namespace dm {

class AmmoPickup : public Component {
  DM_COMPONENT(AmmoPickup)
 public:
  int weaponNumber = 0;
  int amountAmmo = 30;
  int amountGrenades = 0;

  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder<AmmoPickup>& t);

 private:
  bool taken_ = false;
};

}  // namespace dm
