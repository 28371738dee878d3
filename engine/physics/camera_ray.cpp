/*
 * Scales a screen point onto the plane one unit ahead of the camera, then rotates it into a
 * world-space ray.
 */
#include "engine/physics/camera_ray.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace dm {

Ray screenPointRay(const glm::vec3& position, const glm::quat& rotation, float fovDeg, float aspect,
                   glm::vec2 screen01) {
  const float tanHalf = std::tan(glm::radians(fovDeg) * 0.5f);
  // With fovDeg 90 and aspect 2, x runs from -2 to 2.
  const float x = (screen01.x * 2.0f - 1.0f) * tanHalf * aspect;
  const float y = (1.0f - screen01.y * 2.0f) * tanHalf;  // screen y grows downward
  // Off centre the vector is longer than 1, so it is normalized.
  return {position, glm::normalize(rotation * glm::vec3(x, y, -1.0f))};
}

Ray screenPointRay(const SceneObject& camera, float fovDeg, float aspect, glm::vec2 screen01) {
  return screenPointRay(camera.position(), camera.rotation(), fovDeg, aspect, screen01);
}

}  // namespace dm
