// What one camera sees, gathered into batches before anything touches the GPU: one batch per
// mesh kind and material (textures, lit or unlit, opaque or transparent), each a packed array
// of instances (model matrix, normal matrix, colour, capsule shape). The window draws a batch
// with one instanced call. Batches and their arrays keep their capacity from frame to frame,
// so a steady scene allocates nothing here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/renderer.h"

namespace dm {
class World;
class Camera;
class MeshRenderer;
}  // namespace dm

namespace dm::desktop {

// Mesh ids: the four shapes first, then triangle meshes as the mesh table hands them out.
enum : int { kMeshBox = 0, kMeshSphere = 1, kMeshCapsule = 2, kMeshPlane = 3, kFirstCustomMesh = 4 };

struct Instance {
  glm::mat4 model;
  glm::vec4 normal0;  // normal matrix columns; .w of 0 and 1: capsule radius and shift
  glm::vec4 normal1;
  glm::vec4 normal2;  // .w: picture repeats per metre (boxes, planes), 0: the shape's own uvs
  glm::vec4 color;
};
static_assert(sizeof(Instance) == 128, "the instance layout is read by the vertex shader");

struct BatchKey {
  int mesh = 0;
  int texture = 0;  // 0: plain white
  int detail = 0;   // 0: none
  bool detailMultiply = false;
  bool unlit = false;
  bool transparent = false;
  bool operator==(const BatchKey&) const = default;
};

struct Batch {
  BatchKey key;
  std::vector<Instance> instances;
};

// Resolves names and meshes to the ids batches are keyed by (the texture and mesh caches in
// the window; plain counters in tests).
class DrawResources {
 public:
  virtual ~DrawResources() = default;
  virtual int textureId(std::string_view name) = 0;  // 0 for an empty name
  virtual int meshId(const std::shared_ptr<const Mesh>& mesh) = 0;  // -1: nothing to draw
};

class DrawList {
 public:
  // Gathers the active renderers on layers in `cullingMask`. `renderers` is the world's list,
  // gathered once per frame and shared between cameras.
  void build(const std::vector<MeshRenderer*>& renderers, unsigned cullingMask,
             DrawResources& resources);

  // Batches in first-seen order, opaque before transparent; empty ones are skipped by callers.
  const std::vector<Batch>& batches() const { return batches_; }
  int nonEmptyBatches() const;
  int instanceCount() const;

 private:
  Batch& batchFor(const BatchKey& key);
  std::vector<Batch> batches_;
};

}  // namespace dm::desktop
