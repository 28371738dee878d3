#include "engine/physics/figure_bake.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/media/renderer.h"

namespace dm {

namespace {

void bakeInto(const SceneObject& o, const glm::mat4& toFigure, TriangleMesh& out) {
  if (!o.activeSelf()) return;
  for (const auto& c : o.components()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
    if (!r || !r->enabled() || r->shape != ShapeKind::Mesh || !r->mesh) continue;
    const Mesh& m = *r->mesh;
    // The same placement the window draws the mesh at.
    const glm::mat4 place = glm::scale(glm::translate(toFigure * o.localToWorld(), r->center), r->size);
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    const bool uvs = m.uvs.size() == m.positions.size();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      out.vertices.push_back(glm::vec3(place * glm::vec4(m.positions[i], 1.0f)));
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
  bakeInto(figure, glm::inverse(frame), out);
  return out.indices.size() / 3;
}

}  // namespace dm
