/*
 * Builds vertex and index lists on the CPU for flat quads, latitude-longitude balls and supplied
 * triangle meshes, and works out the scale that fits them to a renderer's size. Box and plane
 * share one quad helper, sphere and capsule one ring builder. Each builder returns a fresh mesh
 * and keeps no state between calls.
 */
#include "engine/desktop/shapes.h"

#include <algorithm>
#include <cmath>

namespace dm::desktop {

namespace {
constexpr float kPi = 3.14159265358979f;

// c is the centre, u and v are half-edges. u x v must point along n, so that both triangles run
// counter-clockwise seen from the front.
void addQuad(ShapeMesh& m, glm::vec3 c, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({c - u - v, n, {0, 0}, 0});
  m.vertices.push_back({c + u - v, n, {1, 0}, 0});
  m.vertices.push_back({c + u + v, n, {1, 1}, 0});
  m.vertices.push_back({c - u + v, n, {0, 1}, 0});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A latitude-longitude sphere of the given radius; with `capsule`, the upper half is flagged
// +1 and the lower half -1, and the equator ring is doubled so the halves can part.
ShapeMesh latLong(float radius, int rings, int segments, bool capsule) {
  ShapeMesh m;
  // An odd count rounds down, 7 to 6; without a ring at rings / 2 the capsule would have nowhere
  // to split.
  rings = std::max(rings, 4) & ~1;  // even, so the equator is a ring of its own
  segments = std::max(segments, 6);
  auto ring = [&](int r, float side) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    const float y = std::cos(phi), s = std::sin(phi);
    // Runs to segments inclusive: the last vertex repeats the first position but has u = 1, so the
    // texture does not run backwards across the seam.
    for (int k = 0; k <= segments; ++k) {
      const float theta = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
      const glm::vec3 n{s * std::sin(theta), y, s * std::cos(theta)};
      m.vertices.push_back({n * radius, n,
                            {static_cast<float>(k) / segments, 1.0f - static_cast<float>(r) / rings},
                            side});
    }
  };
  // Index of each row's first vertex. A capsule with 4 rings has rows 0, 1, 2, 2, 3, 4, so joining
  // neighbours also makes the cylinder band, with no special case.
  std::vector<int> rowStart;
  for (int r = 0; r <= rings; ++r) {
    const bool upper = r <= rings / 2;
    rowStart.push_back(static_cast<int>(m.vertices.size()));
    ring(r, capsule ? (upper ? 1.0f : -1.0f) : 0.0f);
    if (capsule && r == rings / 2) {
      // The same ring again for the lower half; the band between the two is the cylinder.
      rowStart.push_back(static_cast<int>(m.vertices.size()));
      ring(r, -1.0f);
    }
  }
  const int stride = segments + 1;
  for (std::size_t row = 0; row + 1 < rowStart.size(); ++row) {
    for (int k = 0; k < segments; ++k) {
      const auto a = static_cast<std::uint32_t>(rowStart[row] + k);
      const auto b = static_cast<std::uint32_t>(rowStart[row + 1] + k);
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  (void)stride;
  return m;
}
}  // namespace

ShapeMesh makeBox() {
  ShapeMesh m;
  const float h = 0.5f;
  addQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
  addQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
  addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
  addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
  addQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
  addQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
  return m;
}

ShapeMesh makeSphere(int rings, int segments) { return latLong(0.5f, rings, segments, false); }
ShapeMesh makeCapsule(int rings, int segments) { return latLong(1.0f, rings, segments, true); }

ShapeMesh makePlane() {
  ShapeMesh m;
  addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
  return m;
}

ShapeMesh fromMesh(const Mesh& mesh) {
  ShapeMesh m;
  m.vertices.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    m.vertices[i].position = mesh.positions[i];
    m.vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f);
    m.vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
    m.vertices[i].capSide = 0.0f;
  }
  for (std::uint32_t idx : mesh.indices)
    if (idx < m.vertices.size()) m.indices.push_back(idx);
  // Drops an incomplete last triangle (8 indices become 6), so the loop below can read t + 1 and t
  // + 2 within bounds.
  m.indices.resize(m.indices.size() / 3 * 3);
  if (mesh.normals.size() < mesh.positions.size()) {
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      ShapeVertex& a = m.vertices[m.indices[t]];
      ShapeVertex& b = m.vertices[m.indices[t + 1]];
      ShapeVertex& c = m.vertices[m.indices[t + 2]];
      // Left unnormalised: its length is twice the face's area, so larger faces weigh more in a
      // shared vertex's sum.
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n;
      b.normal += n;
      c.normal += n;
    }
    for (ShapeVertex& v : m.vertices) {
      const float len = glm::length(v.normal);
      // A sum near zero, as when opposite faces cancel, has no direction; up stands in and avoids
      // dividing by zero.
      v.normal = len > 1e-8f ? v.normal / len : glm::vec3(0, 1, 0);
    }
  }
  return m;
}

ShapeScale shapeScale(ShapeKind kind, const glm::vec3& size) {
  ShapeScale s;
  switch (kind) {
    case ShapeKind::Box:
    case ShapeKind::Mesh: s.scale = size; break;
    case ShapeKind::Sphere: s.scale = glm::vec3(size.x); break;
    case ShapeKind::Plane: s.scale = {size.x, 1.0f, size.z}; break;
    case ShapeKind::Capsule: {
      const float radius = std::max(size.x, 0.0f) * 0.5f;
      s.capsuleRadius = radius;
      // size.y is the full height, caps included: x 0.6 and y 1.8 give radius 0.3 and shift 0.6.
      // Where y is not above x the shift is 0, leaving a sphere.
      s.capsuleShift = std::max(size.y * 0.5f - radius, 0.0f);
      break;
    }
  }
  return s;
}

}  // namespace dm::desktop
