// Who owns what: the armory's keys ("Rifle3" holding "unlocked") and the weapon selection
// screen's entries ("Gun5" non-zero), and which weapon each of that screen's seven entries is.
#pragma once

#include <array>

#include "progress/keys.h"

namespace dm {
class Store;
}

namespace dm::armory {

// The weapon selection screen's entries: two pistols, then five rifles.
struct SelectionEntry {
  keys::WeaponCategory category;
  int index;  // within the category
};
inline constexpr std::array<SelectionEntry, 7> kSelectionEntries{{
    {keys::WeaponCategory::Pistol, 0},
    {keys::WeaponCategory::Pistol, 1},
    {keys::WeaponCategory::Rifle, 0},
    {keys::WeaponCategory::Rifle, 1},
    {keys::WeaponCategory::Rifle, 2},
    {keys::WeaponCategory::Rifle, 3},
    {keys::WeaponCategory::Rifle, 4},
}};

// Bought in the armory: the weapon's key holds "unlocked".
bool ownedInArmory(const Store& store, keys::WeaponCategory category, int index);
// Entry n of the weapon selection screen is owned: "Gun" + n is not 0.
bool ownedEntry(const Store& store, int entry);
// Owned either way: bought in the armory, or as an entry of the weapon selection screen.
// The first rifle and pistol come with the game.
bool owns(const Store& store, keys::WeaponCategory category, int index);

}  // namespace dm::armory
