/*
 * Clamps each stored weapon choice to its category's list, then finds the chosen object in the
 * weapon selector's list and marks it owned there. A choice counts positions in its category while
 * the selector keeps an order of its own, so the two are matched by object and not by number. Only
 * the rifle's position goes further, as the selector's current weapon.
 */
#include "player/gameplay_inventory.h"

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "player/weapon_selector.h"
#include "progress/keys.h"

namespace dm {

namespace {
// A stored choice outside its list (an old save, a weapon since withdrawn) is told once and
// carried as the nearest weapon of the list.
int clampChoice(World& w, std::string_view key, int choice, std::size_t count) {
  // std::clamp needs a low bound no higher than its high one, which 0..-1 would break. The choice
  // passes through as it is, and own() returns before using it as an index.
  if (count == 0) return choice;
  const int last = static_cast<int>(count) - 1;
  if (choice >= 0 && choice <= last) return choice;
  // With three weapons, a stored 7 becomes 2 and a stored -4 becomes 0.
  const int clamped = std::clamp(choice, 0, last);
  w.log().warning("loadout: \"" + std::string(key) + "\" holds " + std::to_string(choice) + ", outside 0.." +
                  std::to_string(last) + "; carrying weapon " + std::to_string(clamped) +
                  " (choose again in the armory)");
  return clamped;
}
}  // namespace

// For a category with entries, the choice must already be clamped, since it is used as an index
// unchecked. The selector must be set.
int GameplayInventory::own(const std::vector<ObjectRef>& category, int choice, const char* key) {
  if (category.empty()) return -1;
  const SceneObject* chosen = category[static_cast<std::size_t>(choice)].get();
  const auto& list = selector->Weapons;
  for (std::size_t p = 0; p < list.size(); ++p)
    if (chosen && list[p].get() == chosen) {
      if (p < selector->HaveWeapons.size()) selector->HaveWeapons[p] = true;
      return static_cast<int>(p);
    }
  world().errorOnce(std::string("loadout-missing:") + key,
                    std::string("loadout: the weapon chosen under \"") + key +
                        "\" is not in the weapon selector's list; add it to the selector's Weapons");
  return -1;
}

void GameplayInventory::onStart() {
  World& w = world();
  selectedRifle = clampChoice(w, keys::kCurrentRifle, store().getInt(keys::kCurrentRifle), Rifles.size());
  selectedMelee = clampChoice(w, keys::kCurrentMelee, store().getInt(keys::kCurrentMelee), Melee.size());
  selectedPistol = clampChoice(w, keys::kCurrentPistol, store().getInt(keys::kCurrentPistol), Pistols.size());
  selectedGrenade = clampChoice(w, keys::kCurrentGrenade, store().getInt(keys::kCurrentGrenade), Grenades.size());
  if (!selector) selector = w.findComponent<weaponselector>(true);
  if (!selector) {
    w.errorOnce("loadout-selector", "loadout: the scene has no weaponselector; the player carries nothing chosen");
    return;
  }
  const int rifle = own(Rifles, selectedRifle, "CurrentRifle");
  own(Melee, selectedMelee, "CurrentMelee");
  own(Pistols, selectedPistol, "CurrentPistol");
  own(Grenades, selectedGrenade, "CurrentGrenade");
  // A rifle that was not found (-1) leaves the selector's own starting weapon in place.
  if (rifle >= 0) selector->currentweapon = selector->weaponIndex = rifle;
}

}  // namespace dm
