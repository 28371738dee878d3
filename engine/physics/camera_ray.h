// The ray from a camera through a point of the screen, for taps and tap-to-shoot.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dm {

class SceneObject;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit
};

// `screen01` is in [0, 1]² with the origin at the top-left corner; `fovDeg` is the vertical
// field of view and `aspect` width / height. The camera looks along its -Z.
Ray screenPointRay(const glm::vec3& cameraPosition, const glm::quat& cameraRotation, float fovDeg,
                   float aspect, glm::vec2 screen01);
Ray screenPointRay(const SceneObject& cameraObject, float fovDeg, float aspect, glm::vec2 screen01);

}  // namespace dm
