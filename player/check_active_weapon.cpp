/*
 * Zeroes a stored kill counter per gun at start; CheckGuns later scans the same children and stops
 * at the first active one.
 */
#include "player/check_active_weapon.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "progress/keys.h"

namespace dm {

Ref<CheckActiveWeapon> CheckActiveWeapon::instance;

void CheckActiveWeapon::onCreate() { instance = this; }

void CheckActiveWeapon::onStart() {
  instance = this;
  if (!GunsParentObject) return;
  for (const SceneObject* gun : GunsParentObject->children()) store().setInt(keys::gunKills(gun->name()), 0);
}

void CheckActiveWeapon::onRemove() {
  // Another component may have taken over instance since, and removing this one must not clear it.
  if (instance.get() == this) instance.reset();
}

void CheckActiveWeapon::CheckGuns() {
  if (!GunsParentObject) return;
  for (SceneObject* gun : GunsParentObject->children())
    if (gun->activeSelf()) {
      CurrentActiveGun = gun;
      return;
    }
}

}  // namespace dm
