// What an object looks like: a simple shape or a triangle mesh, with a material (colour, a
// texture, and a detail texture that can be painted on at run time). The window batches
// renderers by material and mesh kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

enum class ShapeKind { Box, Sphere, Capsule, Plane, Mesh };

struct Material {
  std::string name;  // what the game finds a material by (a zombie's skins carry "external")
  glm::vec4 color{1.0f};
  std::string texture;        // a picture name; empty: plain colour
  std::string detailTexture;  // painted over the base (blood holes)
  // The detail multiplies the base twice over instead of covering it by its alpha: mid grey
  // leaves the base as it is, darker stains it (a paintable blood picture has no alpha).
  bool detailMultiply = false;
  bool unlit = false;
  bool transparent = false;
};

// A triangle mesh: positions, normals, texture coordinates and indices. Shared between
// renderers and colliders; replaced whole when it changes (version goes up).
struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  std::uint64_t version = 1;
};

class MeshRenderer : public Component {
  DM_COMPONENT(MeshRenderer)
 public:
  ShapeKind shape = ShapeKind::Box;
  std::shared_ptr<const Mesh> mesh;  // for ShapeKind::Mesh
  Material material;
  // The shape's size before the object's scale: a box's edges, a sphere's diameter (x), a
  // capsule's diameter (x) and height (y), a plane's width (x) and depth (z).
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  bool castShadows = true;
};

}  // namespace dm
