// WeaponCarrier: what the kit needs of the game's weapon selector on the player. Ammunition
// pickups find it by type when the player walks over them; the player controller hides the
// held weapon through it while climbing.
#pragma once

#include "engine/core/component.h"

namespace dm {

class WeaponCarrier : public Component {
 public:
  bool hideweapons = false;  // the held weapon is put away while this is set

  // Adds `amountAmmo` to the reserve of weapon `weaponNumber`.
  virtual void PickAmmo(int weaponNumber, int amountAmmo) = 0;
  // Adds `amount` to the grenades carried.
  virtual void PickGrenades(int amount) = 0;
  // The weapon switch sound, which pickups borrow.
  virtual void playSwithSound() = 0;

 protected:
  WeaponCarrier() = default;
};

}  // namespace dm
