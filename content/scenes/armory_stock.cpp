#include "content/scenes/armory_stock.h"

namespace dm::content {

namespace {

StockItem item(const char* name, float damage, float range, float accuracy, int price, StandShape shape,
               glm::vec3 colour, float length) {
  return {name, damage, range, accuracy, price, shape, colour, length};
}

}  // namespace

ArmoryStock builtinArmoryStock() {
  using S = StandShape;
  const glm::vec3 black{0.14f, 0.14f, 0.15f}, olive{0.28f, 0.3f, 0.2f}, tan{0.55f, 0.45f, 0.3f};
  const glm::vec3 steel{0.5f, 0.5f, 0.55f}, wood{0.45f, 0.28f, 0.14f}, green{0.2f, 0.3f, 0.15f};
  ArmoryStock s;
  s.rifles = {
      item("Carbine", 40, 60, 65, 0, S::Rifle, black, 0.75f),
      item("SC rifle", 48, 70, 72, 2500, S::Rifle, olive, 0.8f),
      item("Assault rifle", 44, 60, 60, 4000, S::Rifle, tan, 0.8f),
      item("Marksman rifle", 70, 85, 88, 6000, S::Rifle, black, 0.95f),
      item("Bullpup", 42, 55, 66, 8000, S::Rifle, olive, 0.65f),
      item("Battle rifle", 60, 75, 74, 11000, S::Rifle, wood, 0.9f),
      item("Sniper rifle", 100, 100, 96, 15000, S::Rifle, black, 1.1f),
      item("Pump shotgun", 75, 25, 30, 3000, S::Shotgun, wood, 0.9f),
      item("Pump shotgun II", 80, 28, 34, 5000, S::Shotgun, black, 0.9f),
      item("Auto shotgun", 70, 22, 28, 9000, S::Shotgun, olive, 0.85f),
      item("Double barrel", 90, 20, 22, 7000, S::Shotgun, wood, 0.95f),
      item("Riot gun", 72, 30, 38, 12000, S::Shotgun, black, 0.8f),
      item("Light machine gun", 50, 60, 45, 14000, S::MachineGun, black, 1.0f),
      item("Squad gun", 52, 62, 48, 18000, S::MachineGun, olive, 1.05f),
      item("Heavy machine gun", 60, 70, 40, 25000, S::MachineGun, steel, 1.15f),
  };
  s.pistols = {
      item("Service pistol", 35, 40, 80, 0, S::Pistol, black, 0.2f),
      item("Revolver", 70, 45, 85, 2000, S::Pistol, steel, 0.25f),
      item("Magnum", 85, 50, 82, 5000, S::Pistol, steel, 0.28f),
      item("Machine pistol", 30, 35, 50, 6500, S::Pistol, black, 0.26f),
  };
  s.melee = {
      item("Machete", 55, 10, 70, 0, S::Melee, steel, 0.6f),
      item("Spiked bat", 70, 12, 60, 3000, S::Melee, wood, 0.8f),
      item("Fire axe", 90, 12, 55, 7000, S::Melee, {0.7f, 0.1f, 0.08f}, 0.8f),
  };
  s.grenades = {
      item("Frag grenade", 100, 40, 30, 1500, S::Grenade, green, 0.1f),
      item("Incendiary grenade", 90, 50, 30, 3000, S::Grenade, {0.6f, 0.2f, 0.1f}, 0.1f),
  };
  return s;
}

}  // namespace dm::content
