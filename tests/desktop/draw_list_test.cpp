// Batching: what one camera sees becomes one batch per mesh kind and material.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/world.h"
#include "engine/desktop/draw_list.h"
#include "engine/media/renderer.h"
#include "tests/support/scene_test.h"

namespace dm::desktop {
namespace {

class CountingResources : public DrawResources {
 public:
  int textureId(std::string_view name) override {
    if (name.empty()) return 0;
    auto [it, fresh] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    return it->second;
  }
  int meshId(const std::shared_ptr<const Mesh>& mesh) override { return mesh ? kFirstCustomMesh : -1; }
  std::map<std::string, int> ids;
};

struct Fixture {
  test::SceneTest scene;
  CountingResources resources;
  std::vector<MeshRenderer*> renderers;

  MeshRenderer& add(ShapeKind shape, const glm::vec4& color, std::string texture = {}, int layer = 0) {
    SceneObject& o = scene.make("Thing");
    o.setLayer(layer);
    auto& r = o.add<MeshRenderer>();
    r.shape = shape;
    r.material.color = color;
    r.material.texture = std::move(texture);
    return r;
  }
  void gather() {
    renderers.clear();
    scene.world().findComponents<MeshRenderer>(renderers);
  }
};

TEST(DrawList, TwoHundredObjectsMakeOneBatchPerMaterialAndMeshKind) {
  Fixture f;
  // 200 objects: boxes and capsules in many colours, on two textures. Colour travels with the
  // instance, so only the texture and the shape split batches: 2 x 2 = 4.
  for (int i = 0; i < 200; ++i) {
    const glm::vec4 colour{static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1.0f};
    f.add(i % 2 ? ShapeKind::Box : ShapeKind::Capsule, colour, i % 4 < 2 ? "brick" : "asphalt");
  }
  f.gather();
  DrawList list;
  list.build(f.renderers, ~0u, f.resources);
  EXPECT_EQ(list.nonEmptyBatches(), 4);
  EXPECT_EQ(list.instanceCount(), 200);

  // The next frame reuses the batches: same count, nothing new appended.
  const auto* first = list.batches().data();
  list.build(f.renderers, ~0u, f.resources);
  EXPECT_EQ(list.batches().size(), 4u);
  EXPECT_EQ(list.batches().data(), first);
}

TEST(DrawList, TransparentBatchesComeLastAndLayersOutsideTheMaskAreLeftOut) {
  Fixture f;
  f.add(ShapeKind::Sphere, {1, 1, 1, 0.5f});  // see-through by its alpha
  f.add(ShapeKind::Box, {1, 1, 1, 1});
  f.add(ShapeKind::Box, {1, 1, 1, 1}, {}, 5);  // another camera's layer
  f.gather();
  DrawList list;
  list.build(f.renderers, ~(1u << 5), f.resources);
  ASSERT_EQ(list.nonEmptyBatches(), 2);
  EXPECT_FALSE(list.batches().front().key.transparent);
  EXPECT_TRUE(list.batches().back().key.transparent);
  EXPECT_EQ(list.instanceCount(), 2);
}

TEST(DrawList, InstancesCarryTheShapeSizeAndPlace) {
  Fixture f;
  MeshRenderer& capsule = f.add(ShapeKind::Capsule, {1, 0, 0, 1});
  capsule.size = {0.6f, 2.0f, 0.6f};
  capsule.object().setPosition({1.0f, 2.0f, 3.0f});
  MeshRenderer& box = f.add(ShapeKind::Box, {0, 1, 0, 1});
  box.size = {2.0f, 3.0f, 4.0f};
  MeshRenderer& flat = f.add(ShapeKind::Box, {0, 1, 0, 1});
  flat.size = {1.0f, 0.0f, 1.0f};  // scaled to nothing: not drawn
  f.gather();
  DrawList list;
  list.build(f.renderers, ~0u, f.resources);
  ASSERT_EQ(list.instanceCount(), 2);
  for (const Batch& b : list.batches()) {
    if (b.instances.empty()) continue;
    const Instance& inst = b.instances.front();
    if (b.key.mesh == kMeshCapsule) {
      EXPECT_FLOAT_EQ(inst.normal0.w, 0.3f);  // radius
      EXPECT_FLOAT_EQ(inst.normal1.w, 0.7f);  // each half moves out by height/2 - radius
      EXPECT_EQ(glm::vec3(inst.model[3]), glm::vec3(1.0f, 2.0f, 3.0f));
    } else {
      EXPECT_EQ(b.key.mesh, kMeshBox);
      EXPECT_FLOAT_EQ(inst.model[1][1], 3.0f);
    }
  }
}

TEST(DrawList, TriangleMeshesBatchByMeshAndEmptyMeshesAreSkipped) {
  Fixture f;
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->indices = {0, 1, 2};
  for (int i = 0; i < 3; ++i) f.add(ShapeKind::Mesh, {1, 1, 1, 1}).mesh = mesh;
  f.add(ShapeKind::Mesh, {1, 1, 1, 1});  // no mesh set
  f.gather();
  DrawList list;
  list.build(f.renderers, ~0u, f.resources);
  EXPECT_EQ(list.nonEmptyBatches(), 1);
  EXPECT_EQ(list.instanceCount(), 3);
}

}  // namespace
}  // namespace dm::desktop
