/*
 * Answers ownership questions by reading the store and writes nothing. The armory and the
 * selection screen keep separate records, and owns accepts either.
 */
#include "armory/ownership.h"

#include "engine/store/store.h"

namespace dm::armory {

bool ownedInArmory(const Store& store, keys::WeaponCategory category, int index) {
  return store.getStringRef(keys::weaponOwned(category, index)) == keys::kUnlockedValue;
}

bool ownedEntry(const Store& store, int entry) { return store.getInt(keys::gun(entry)) != 0; }

bool owns(const Store& store, keys::WeaponCategory category, int index) {
  // No key is needed for a first weapon; grenade 0 must be bought.
  if (index == 0 && category != keys::WeaponCategory::Grenade) return true;
  if (ownedInArmory(store, category, index)) return true;
  // Rifle 3 is entry 5, so "Gun5" decides; rifle 9 matches no entry and is not owned.
  for (std::size_t n = 0; n < kSelectionEntries.size(); ++n)
    if (kSelectionEntries[n].category == category && kSelectionEntries[n].index == index)
      return ownedEntry(store, static_cast<int>(n));
  return false;
}

}  // namespace dm::armory
