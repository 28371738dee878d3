// Baking a posed figure: every shown mesh at or below an object, in its current pose, folded
// into one triangle mesh in that object's own axes (texture coordinates kept), for a proxy mesh
// collider that rays can strike where the figure stands now.
#pragma once

#include "engine/physics/collider.h"

namespace dm {

class SceneObject;

// Fills `out` (its buffers are reused: no allocation once they are large enough). Only mesh
// renderers whose objects are active count; shapes other than meshes are left out. Returns
// the number of triangles baked.
std::size_t bakeFigure(const SceneObject& figure, TriangleMesh& out);

// The nearest triangle of a baked mesh along a ray given in the mesh's own axes (both faces
// count, as they do for a mesh collider): the distance along the unit `direction`, the
// interpolated texture coordinate and the triangle. A figure's few hundred triangles are
// tested faster this way than a collider's tree is rebuilt for them.
struct MeshRayHit {
  float distance = 0.0f;
  glm::vec2 textureCoord{0.0f};
  int triangle = -1;
};
bool raycastMesh(const TriangleMesh& mesh, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 MeshRayHit& out);

}  // namespace dm
