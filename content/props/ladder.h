// A builder's site hut standing on the pavement with a ladder up its end wall: a roof to
// fight from, out of the dead's reach. Built in the street's own axes (see street.h).
#pragma once

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content::props {

// The hut on the right-hand pavement of a street whose roadway is `roadWidth` wide, its near
// end `along` metres down the route, the ladder on that end.
SceneObject& buildLadderHut(World& world, SceneObject& street, float roadWidth, float along);

}  // namespace dm::content::props
