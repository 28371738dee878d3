// Reusable set pieces for the game's streets: a whole street segment (roadway, kerbs,
// pavements, building rows with alleys, lamps of which some are failing and flicker, parked
// cars, the route's end) and the single props it is made of. Everything is built in the parent's own axes with forward down -Z, and
// every variation comes from a seed, so the same street is built the same way on every run.
// Props with a life of their own (barrels) are spawned from their templates in
// content/templates/: what those templates grow into, every street gets.
//
// Colliders: the ground, the building bodies with their shop windows and doors, the closing
// walls, the parked cars, dumpsters, crates and puddles carry one box each (they feed the
// navigation mesh and stop shots), tagged with the surface a bullet's impact is chosen by:
// "concrete" ground, walls and buildings, "metal" cars and dumpsters, "wood" doors and crates,
// "glass" shop windows, "water" puddles. Lamps, upper window rows and road markings only
// decorate and have none.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content::props {

struct StreetSpec {
  float route = 60.0f;        // metres of street ahead of the start
  float roadWidth = 14.0f;    // metres of roadway between the kerbs
  float finishLine = 0.0f;    // metres ahead of the start where the route's end is marked; 0: none
  std::uint32_t seed = 0;     // picks heights, colours, gaps and props; same seed, same street
  // An open segment runs from the origin to exactly `route` ahead, with no wall or barricade
  // across either end, so segments laid end to end read as one street (the endless run).
  bool openEnds = false;
};

// Metres across the street between its closing side walls: what a trigger spanning the whole
// street needs.
float streetWidth(float roadWidth);

// The street under `parent` (its origin is the start point). Also sets how far the fog reaches
// and the ambient light; the sky's and the fog's colour are the mission controller's (dusk or
// night, picked as the mission starts).
void buildStreet(World& world, SceneObject& parent, const StreetSpec& spec);

// One building whose footprint centre is `base` (on the ground it stands on), `size` its
// extent (x across the street, y up, z along it), its facade facing +X when `facing` is 1 and
// -X when it is -1. `variant` picks colour, finish and shop front.
SceneObject& buildBuilding(World& world, SceneObject& parent, const std::string& name, glm::vec3 base,
                           glm::vec3 size, float facing, std::uint32_t variant);
// A street lamp standing at `base`, its arm reaching toward +X when `facing` is 1. A failing
// lamp casts a light that flickers ("LampLight", with a Lightflicker); a sound one only glows.
SceneObject& buildLamp(World& world, SceneObject& parent, glm::vec3 base, float facing, bool failing = false);
// A parked car on the road at `base`, turned by `yaw` degrees; `variant` picks its paint.
SceneObject& buildCar(World& world, SceneObject& parent, glm::vec3 base, float yaw, std::uint32_t variant);

}  // namespace dm::content::props
