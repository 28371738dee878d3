// GameplayInventory: turns the weapons chosen before the mission ("CurrentRifle",
// "CurrentMelee", "CurrentPistol", "CurrentGrenade") into the weapons carried: it marks the
// chosen objects owned in the weapon selector and makes the chosen rifle the one shown first.
// It must start before the selector does (build it first), since the selector's start shows
// its current weapon.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class weaponselector;

class GameplayInventory : public Component {
  DM_COMPONENT(GameplayInventory)
 public:
  std::vector<ObjectRef> Rifles;
  std::vector<ObjectRef> Melee;
  std::vector<ObjectRef> Pistols;
  std::vector<ObjectRef> Grenades;
  int selectedRifle = 0;
  int selectedMelee = 0;
  int selectedPistol = 0;
  int selectedGrenade = 0;
  Ref<weaponselector> selector;

  void onStart() override;

  static void reflect(TypeBuilder<GameplayInventory>& t) {
    t.field("Rifles", &GameplayInventory::Rifles);
    t.field("Melee", &GameplayInventory::Melee);
    t.field("Pistols", &GameplayInventory::Pistols);
    t.field("Grenades", &GameplayInventory::Grenades);
    t.field("selectedRifle", &GameplayInventory::selectedRifle);
    t.field("selectedMelee", &GameplayInventory::selectedMelee);
    t.field("selectedPistol", &GameplayInventory::selectedPistol);
    t.field("selectedGrenade", &GameplayInventory::selectedGrenade);
  }

 private:
  // Marks the category's chosen object owned; returns its position in the selector's list, or -1.
  int own(const std::vector<ObjectRef>& category, int choice, const char* key);
};

}  // namespace dm
