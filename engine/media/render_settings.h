// Scene-wide drawing settings the game sets: fog, ambient light.
#pragma once

#include <glm/glm.hpp>

namespace dm {

struct RenderSettings {
  bool fog = true;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = 20.0f;
  float fogEnd = 160.0f;
  glm::vec3 ambient{0.35f, 0.35f, 0.4f};
};

}  // namespace dm
