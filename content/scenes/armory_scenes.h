// The armory's two screens, one builder each: "Inventory", the armory with its six shop
// buttons, thumbnail strips, the weapon turning on its stand, statistics, buy and equip; and
// "WeaponSelection", the seven guns chosen from before a mission with the loadout on display.
#pragma once

namespace dm {
class World;
}

namespace dm::content {

struct ArmoryStock;

void buildInventoryScene(World& world, const ArmoryStock& stock);
void buildWeaponSelectionScene(World& world, const ArmoryStock& stock);

}  // namespace dm::content
