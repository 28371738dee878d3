/*
 * Turns a ray hit into an impact on the struck object's region, or returns null.
 */
#include "zombies/gore/gore_report.h"

#include "engine/core/scene_object.h"
#include "zombies/gore/base_handler.h"

namespace dm {

BaseHandler* reportGoreImpact(const RayHit& hit, const glm::vec3& rayDirection) {
  if (!hit.object) return nullptr;
  BaseHandler* region = hit.object->get<BaseHandler>();
  const float length = glm::length(rayDirection);
  // Written as a negation so a NaN length is refused along with a near-zero one.
  if (!region || !(length > 1e-6f)) return nullptr;
  region->ImpactHandler(hit.point, rayDirection / length, hit.normal, false);
  return region;
}

}  // namespace dm
