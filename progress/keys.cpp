/*
 * Builds the numbered key names and changes stored integers by reading, adding and writing back.
 * Bounded keys are clamped twice, once as read and once after the addition; addInt only saturates
 * at the ends of int.
 */
#include "progress/keys.h"

#include "engine/core/world.h"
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
  // Reached only by a value outside the four enumerators, which is treated as a rifle.
  return join(kRiflePrefix, n);
}

std::string gun(int n) { return join(kGunPrefix, n); }

int addInt(Store& store, std::string_view key, int delta) {
  const int value = saturatingSum(store.getInt(key), delta);
  store.setInt(key, value);
  return value;
}

int readInRange(World& world, std::string_view key, Range range) {
  const int stored = world.store().getInt(key);
  const int value = range.clamp(stored);
  if (value != stored) {
    const std::string name(key);
    world.errorOnce("stored range:" + name, "store: \"" + name + "\" holds " + std::to_string(stored) +
                                                ", outside " + std::to_string(range.lo) + ".." +
                                                std::to_string(range.hi) + "; reading " + std::to_string(value) +
                                                " until the game writes it again");
  }
  return value;
}

int addInRange(World& world, std::string_view key, int delta, Range range) {
  // With Cash stored as -50, a reward of 500 starts from 0 and writes 500, where addInt would
  // write 450. With 17 unlocked, adding 1 is clamped back to 17.
  const int value = range.clamp(saturatingSum(readInRange(world, key, range), delta));
  world.store().setInt(key, value);
  return value;
}

}  // namespace dm::keys
