// The pieces both armory screens are made of: a statistics row (label, bar, number), the weapon
// on show (its name over the model on the stand) and the screen's fixed view of the stand.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace dm {
class Image;
class SceneObject;
class Text;
class World;
}  // namespace dm

namespace dm::content {

struct StockItem;

namespace armory_ui {

struct StatBar {
  Image& fill;   // fill amount 0 to 1
  Text& number;
};
// "DAMAGE [=====   ] 48": `label` left of a bar `barWidth` wide, the number right of it.
StatBar statBar(World& world, const std::string& name, SceneObject& parent, const std::string& label,
                glm::vec2 anchor, glm::vec2 offset, float barWidth);

// A screen with a stand: the ad objects, the camera and light the stand is seen with, its top
// under the weapon on show at `standPoint`, and the canvas the screen's UI goes on (returned,
// with keyboard and controller focus on its buttons), drawn over them.
SceneObject& screen(World& world, glm::vec2 standPoint);
// Where the stand is, as a point of the 1280 x 720 reference screen, and the world point the
// camera sees there.
glm::vec3 standPoint(glm::vec2 screenPoint);

// How much bigger than life a weapon is drawn so it is about `length` metres long.
float standScale(const StockItem& item, float length);

// The weapon on show: its name (a text "<name>" under `parent`, hidden) over its model
// ("<name>Model", turning) on the stand at `screenPoint`, `width` metres long.
SceneObject& weaponOnShow(World& world, const std::string& name, SceneObject& parent, const StockItem& item,
                          glm::vec2 screenPoint, float width);

}  // namespace armory_ui
}  // namespace dm::content
