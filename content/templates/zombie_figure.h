// The "ZombieFigure" template: a shambling figure (legs, torso, arms reaching forward down -Z,
// head), its feet at the origin. Looks only: whoever spawns it adds the behaviour and the hit
// shapes.
#pragma once

namespace dm {
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

SceneObject& buildZombieFigure(World& world);
// Registers "ZombieFigure" with `templates` (again is harmless: it replaces the same builder).
void defineZombieFigure(Templates& templates);

}  // namespace dm::content::templates
