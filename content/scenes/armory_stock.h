// What the armory's two screens sell and show, weapon by weapon: the name, the statistics
// panel's figures, the price, and what the model on the stand looks like, as the weapon
// catalogue (content/data/weapons.toml) has them.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dm::content {

// The model's outline on the stand.
enum class StandShape { Rifle, Shotgun, MachineGun, Pistol, Melee, Grenade };

struct StockItem {
  std::string name;
  float damage = 50.0f;  // the panel's figures, 0 to 100 for a full bar
  float range = 50.0f;
  float accuracy = 50.0f;
  int price = 0;
  StandShape shape = StandShape::Rifle;
  glm::vec3 colour{0.15f, 0.15f, 0.16f};
  float length = 0.75f;  // metres, muzzle to butt
};

struct ArmoryStock {
  std::vector<StockItem> rifles;  // rifles, shotguns from index 7, machine guns from 12
  std::vector<StockItem> pistols;
  std::vector<StockItem> melee;
  std::vector<StockItem> grenades;
};

struct WeaponCatalogue;
ArmoryStock armoryStock(const WeaponCatalogue& catalogue);

}  // namespace dm::content
