// The "Barrel" template: an explosive red drum with two hoops, standing on its origin, tagged
// "Barrel" for the bullet rays. It carries a MetalBarrel waiting for the player (no burst of its
// own at start), its fire (flames, a glow and a crackle), the burst's light and six pieces of
// its wall to throw. The streets set theirs down from it, as root objects: the guns' rays take
// the barrel from the struck collider's root.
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
