/*
 * Turns the weapon catalogue's rows into the items the armory shows, one list for each catalogue
 * list, deciding only the stand shape and the grenades' length here.
 */
#include "content/scenes/armory_stock.h"

#include "content/weapons/weapon_catalogue.h"

namespace dm::content {

namespace {

StandShape shapeOf(GunKind kind) {
  switch (kind) {
    case GunKind::Shotgun: return StandShape::Shotgun;
    case GunKind::MachineGun: return StandShape::MachineGun;
    case GunKind::Pistol: return StandShape::Pistol;
    case GunKind::Rifle: break;
  }
  return StandShape::Rifle;
}

// The braces fill StockItem by position; damage, range and accuracy are all floats there, so a
// swapped pair would still compile.
StockItem stocked(const std::string& name, const ShopFigures& shop, StandShape shape, glm::vec3 colour, float length) {
  return {name, shop.damage, shop.range, shop.accuracy, shop.price, shape, colour, length};
}

// A grenade's length on the stand: the body's width, so it shows as big as a fist.
constexpr float kGrenadeLength = 0.14f;

}  // namespace

ArmoryStock armoryStock(const WeaponCatalogue& c) {
  ArmoryStock s;
  // Row order is kept because shotguns are expected from index 7 and machine guns from 12; sorting
  // or skipping rows would shift them.
  for (const GunRow& r : c.rifles) s.rifles.push_back(stocked(r.name, r.shop, shapeOf(r.kind), r.colour, r.length));
  for (const GunRow& r : c.pistols) s.pistols.push_back(stocked(r.name, r.shop, StandShape::Pistol, r.colour, r.length));
  for (const MeleeRow& r : c.melee) s.melee.push_back(stocked(r.name, r.shop, StandShape::Melee, r.colour, r.length));
  for (const GrenadeRow& r : c.grenades)
    s.grenades.push_back(stocked(r.name, r.shop, StandShape::Grenade, r.colour, kGrenadeLength));
  return s;
}

}  // namespace dm::content
