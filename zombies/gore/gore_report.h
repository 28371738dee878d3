// How a shot reaches the gore rig: a ray that struck a region reports the impact to the
// region's handler (the hit point, the ray's direction made unit, the surface normal, not
// fatal). Bullets, melee swings and the tap-shot all come through here.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/physics_types.h"

namespace dm {

class BaseHandler;

// The handler on the struck collider's object, if it carries one; it is told of the impact.
BaseHandler* reportGoreImpact(const RayHit& hit, const glm::vec3& rayDirection);

}  // namespace dm
