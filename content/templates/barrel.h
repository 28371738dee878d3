// The "Barrel" template the streets set their barrels down with: a red drum with two hoops,
// standing on its origin. For now it only shows (no collider, no behaviour); the explosive
// barrel fills this template in, and every street's barrels become explosive with it.
#pragma once

namespace dm {
class SceneObject;
class Templates;
class World;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kBarrel = "Barrel";

SceneObject& buildBarrel(World& world);
void defineBarrel(Templates& templates);

}  // namespace dm::content::templates
