#include "engine/desktop/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/desktop/shapes.h"

namespace dm::desktop {

namespace {
int shapeMesh(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return kMeshBox;
    case ShapeKind::Sphere: return kMeshSphere;
    case ShapeKind::Capsule: return kMeshCapsule;
    case ShapeKind::Plane: return kMeshPlane;
    case ShapeKind::Mesh: break;
  }
  return -1;
}
}  // namespace

Batch& DrawList::batchFor(const BatchKey& key) {
  // A scene has a few dozen batches at most: a linear scan beats hashing here and keeps the
  // order the batches were first seen in, so runs draw the same way every time.
  for (Batch& b : batches_)
    if (b.key == key) return b;
  batches_.push_back({key, {}});
  // Transparent batches go last so they blend over what is solid.
  std::stable_partition(batches_.begin(), batches_.end(),
                        [](const Batch& b) { return !b.key.transparent; });
  for (Batch& b : batches_)
    if (b.key == key) return b;
  return batches_.back();
}

void DrawList::build(const std::vector<MeshRenderer*>& renderers, unsigned cullingMask,
                     DrawResources& resources) {
  for (Batch& b : batches_) b.instances.clear();
  for (const MeshRenderer* r : renderers) {
    const SceneObject& object = r->object();
    const int layer = object.layer();
    if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
    BatchKey key;
    key.mesh = r->shape == ShapeKind::Mesh ? resources.meshId(r->mesh) : shapeMesh(r->shape);
    if (key.mesh < 0) continue;
    key.texture = resources.textureId(r->material.texture);
    key.detail = resources.textureId(r->material.detailTexture);
    key.detailMultiply = r->material.detailMultiply;
    key.unlit = r->material.unlit;
    key.transparent = r->material.transparent || r->material.color.a < 0.999f;

    const ShapeScale s = shapeScale(r->shape, r->size);
    glm::mat4 model = glm::translate(object.localToWorld(), r->center);
    model = glm::scale(model, s.scale);
    // A shape scaled to nothing draws nothing, and its normal matrix would not exist.
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    Instance inst;
    inst.model = model;
    inst.normal0 = glm::vec4(normal[0], s.capsuleRadius);
    inst.normal1 = glm::vec4(normal[1], s.capsuleShift);
    // Pictures on boxes and planes repeat every kTileMetres of world space.
    constexpr float kTileMetres = 2.0f;
    const bool tiles = r->shape == ShapeKind::Box || r->shape == ShapeKind::Plane;
    inst.normal2 = glm::vec4(normal[2], tiles ? 1.0f / kTileMetres : 0.0f);
    inst.color = r->material.color;
    batchFor(key).instances.push_back(inst);
  }
}

int DrawList::nonEmptyBatches() const {
  return static_cast<int>(std::count_if(batches_.begin(), batches_.end(),
                                        [](const Batch& b) { return !b.instances.empty(); }));
}

int DrawList::instanceCount() const {
  int n = 0;
  for (const Batch& b : batches_) n += static_cast<int>(b.instances.size());
  return n;
}

}  // namespace dm::desktop
