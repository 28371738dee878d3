#include "progress/keys.h"

#include "engine/store/store.h"

namespace dm::keys {

namespace {

std::string join(std::string_view prefix, int n) {
  std::string key(prefix);
  key += std::to_string(n);
  return key;
}

}  // namespace

std::string stars2Level(int mission) { return join(kStarsPrefix, mission); }

std::string weaponOwned(WeaponCategory category, int n) {
  switch (category) {
    case WeaponCategory::Rifle: return join(kRiflePrefix, n);
    case WeaponCategory::Pistol: return join(kPistolPrefix, n);
    case WeaponCategory::Melee: return join(kMeleePrefix, n);
    case WeaponCategory::Grenade: return join(kGrenadePrefix, n);
  }
  return join(kRiflePrefix, n);
}

std::string gun(int n) { return join(kGunPrefix, n); }

int addInt(Store& store, std::string_view key, int delta) {
  const int value = store.getInt(key) + delta;
  store.setInt(key, value);
  return value;
}

}  // namespace dm::keys
