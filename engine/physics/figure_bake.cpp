/*
 * Flattens a posed figure into one triangle mesh and casts rays against such a mesh without
 * Bullet. bakeFigure empties the buffers, works out the figure's unscaled frame and lets bakeInto
 * walk the object tree, appending each mesh it finds. raycastMesh works in that same frame, so a
 * world-space ray must first be brought into it by the figure's position and rotation.
 */
#include "engine/physics/figure_bake.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/media/renderer.h"

namespace dm {

namespace {

void bakeInto(const SceneObject& o, const glm::mat4& toFigure, TriangleMesh& out) {
  // An inactive object hides its whole subtree, since the children are visited only at the end.
  if (!o.activeSelf()) return;
  for (const auto& c : o.components()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
    if (!r || !r->enabled() || r->shape != ShapeKind::Mesh || !r->mesh) continue;
    const Mesh& m = *r->mesh;
    // The same placement the window draws the mesh at.
    const glm::mat4 place = glm::scale(glm::translate(toFigure * o.localToWorld(), r->center), r->size);
    // Indices are shifted past the vertices already baked: after a mesh of 4 vertices, index 2 of
    // the next becomes 6.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    const bool uvs = m.uvs.size() == m.positions.size();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      out.vertices.push_back(glm::vec3(place * glm::vec4(m.positions[i], 1.0f)));
      // Zeros fill in for missing coordinates, keeping this list as long as the vertices, which
      // raycastMesh checks before interpolating.
      out.textureCoords.push_back(uvs ? m.uvs[i] : glm::vec2(0.0f));
    }
    const std::size_t n = m.positions.size();
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      // A bad index drops its triangle rather than the whole figure.
      if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
      for (int k = 0; k < 3; ++k) out.indices.push_back(base + m.indices[i + k]);
    }
  }
  for (const SceneObject* child : o.children()) bakeInto(*child, toFigure, out);
}

}  // namespace

std::size_t bakeFigure(const SceneObject& figure, TriangleMesh& out) {
  out.vertices.clear();
  out.textureCoords.clear();
  out.indices.clear();
  // The figure's own axes without its scale: the proxy takes the figure's position and
  // rotation only, so the scale is baked into the vertices.
  const glm::mat4 frame = glm::translate(glm::mat4(1.0f), figure.position()) * glm::mat4_cast(figure.rotation());
  // For a figure at (5,0,0) with scale 2, vertex (1,0,0) is at (7,0,0) in the world and is baked
  // as (2,0,0).
  bakeInto(figure, glm::inverse(frame), out);
  return out.indices.size() / 3;
}

bool raycastMesh(const TriangleMesh& mesh, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 MeshRayHit& out) {
  bool hit = false;
  float best = maxDistance;
  const bool uvs = mesh.textureCoords.size() == mesh.vertices.size();
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
    if (i0 >= mesh.vertices.size() || i1 >= mesh.vertices.size() || i2 >= mesh.vertices.size()) continue;
    const glm::vec3 &a = mesh.vertices[i0], &b = mesh.vertices[i1], &c = mesh.vertices[i2];
    const glm::vec3 e1 = b - a, e2 = c - a;
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) continue;  // edge on to the ray
    // Dividing by the signed determinant lets both faces count. u and v then weigh corners b and
    // c, and a gets the rest.
    const float inv = 1.0f / det;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) continue;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float d = glm::dot(e2, q) * inv;
    // best shrinks with each hit, so only a triangle as near or nearer replaces the last; on a tie
    // the later one wins.
    if (d < 0.0f || d > best) continue;
    best = d;
    hit = true;
    out.distance = d;
    out.triangle = static_cast<int>(t / 3);
    out.textureCoord = uvs ? (1.0f - u - v) * mesh.textureCoords[i0] + u * mesh.textureCoords[i1] +
                                 v * mesh.textureCoords[i2]
                           : glm::vec2(0.0f);
  }
  return hit;
}

}  // namespace dm
