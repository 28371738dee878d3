// The unit shapes every MeshRenderer draws from, built once on the CPU: a box with edges of 1,
// a sphere of diameter 1, a plane of 1 x 1 facing +Y, and a capsule whose hemispheres carry a
// side flag so one mesh serves every radius and height (the vertex shader moves each half
// apart by the instance's cylinder length).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/renderer.h"

namespace dm::desktop {

struct ShapeVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  float capSide;  // capsule only: +1 top half, -1 bottom half, 0 elsewhere
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<std::uint32_t> indices;
};

ShapeMesh makeBox();
ShapeMesh makeSphere(int rings, int segments);   // radius 0.5
ShapeMesh makeCapsule(int rings, int segments);  // radius 1, halves at y = 0 before the shift
ShapeMesh makePlane();
// A triangle mesh as given; missing normals are made from the faces, missing uvs are zero.
ShapeMesh fromMesh(const Mesh& mesh);

// How a renderer's shape and size become the instance's scale and capsule shift.
struct ShapeScale {
  glm::vec3 scale{1.0f};
  float capsuleRadius = 1.0f;  // multiplies the capsule's unit vertices
  float capsuleShift = 0.0f;   // each half moves this far from the centre along y
};
ShapeScale shapeScale(ShapeKind kind, const glm::vec3& size);

}  // namespace dm::desktop
