// Cameras and lights: what the window draws from, and with.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

class Camera : public Component {
  DM_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.0f;
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  bool clearColor = true;  // false: draws over what earlier cameras drew (the held weapon's camera)
  int depth = 0;           // cameras draw in rising depth
  unsigned cullingMask = ~0u;  // layers it draws
};

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
  DM_COMPONENT(Light)
 public:
  LightKind kind = LightKind::Directional;
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
};

}  // namespace dm
