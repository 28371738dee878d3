// The "Deadplayer" template: what the player leaves where it fell, a body on the street in a
// pool of blood, and the death camera looking up from the ground.
#pragma once

namespace dm {
class Templates;
}  // namespace dm

namespace dm::content::templates {

inline constexpr const char* kDeadPlayer = "Deadplayer";

void defineDeadPlayer(Templates& templates);

}  // namespace dm::content::templates
