// The armory's weapon models: a model of a stock item built from a few boxes after its outline
// (a rifle's receiver, barrel and stock; a grenade's body and lever), its muzzle toward -x so
// it lies side-on to the screen's camera, centred on its object.
#pragma once

#include <string>

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content {

struct StockItem;

// The model `name` under `parent`, `scale` times the weapon's real size.
SceneObject& standModel(World& world, const std::string& name, SceneObject& parent, const StockItem& item,
                        float scale);

}  // namespace dm::content
