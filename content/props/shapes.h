// The building blocks every prop and template is drawn with: a shape under a parent, in a
// material. Colliders are the caller's: a shape only shows.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/media/renderer.h"

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content::props {

Material material(const glm::vec4& colour, const char* texture = "", bool unlit = false);

// A new object `name` under `parent`, its centre at `centre` (parent's axes), drawn as `kind`.
SceneObject& shape(World& world, const std::string& name, SceneObject& parent, ShapeKind kind, glm::vec3 centre,
                   glm::vec3 size, const Material& look);

}  // namespace dm::content::props
