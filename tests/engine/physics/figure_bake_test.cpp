#include "engine/physics/figure_bake.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/renderer.h"
#include "engine/physics/physics_world.h"

namespace dm {
namespace {

// A 1 x 1 quad facing +Z, texture (0, 0) at its lower-left and (1, 1) at its upper-right.
std::shared_ptr<Mesh> quad() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m->normals.assign(4, {0, 0, 1});
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

TEST(FigureBake, APosedFigureFoldsIntoOneMeshThatRaysStrikeAtItsTextureCoordinates) {
  World world;
  SceneObject& figure = world.create("Figure");
  figure.setPosition({3, 0, 0});
  figure.setEulerAngles({0, 90, 0});  // faces +X in the world
  SceneObject& chest = world.create("Chest", &figure);
  chest.setLocalPosition({0, 1, 0});
  auto& look = chest.add<MeshRenderer>();
  look.shape = ShapeKind::Mesh;
  look.mesh = quad();
  look.size = {2, 2, 1};  // drawn 2 m square: the bake keeps the drawn size
  // Left out: a hidden region, a plain shape, and a triangle with an index past the vertices.
  SceneObject& hidden = world.create("Hidden", &figure);
  hidden.add<MeshRenderer>();
  hidden.get<MeshRenderer>()->shape = ShapeKind::Mesh;
  hidden.get<MeshRenderer>()->mesh = quad();
  hidden.setActive(false);
  world.create("Box", &figure).add<MeshRenderer>();
  SceneObject& torn = world.create("Torn", &chest);
  auto bad = quad();
  bad->indices.insert(bad->indices.end(), {0, 1, 9});
  auto& tornLook = torn.add<MeshRenderer>();
  tornLook.shape = ShapeKind::Mesh;
  tornLook.mesh = bad;
  torn.setLocalPosition({0, 0, -0.5f});

  TriangleMesh baked;
  EXPECT_EQ(bakeFigure(figure, baked), 4u);
  ASSERT_EQ(baked.textureCoords.size(), baked.vertices.size());

  // Given to a mesh collider where the figure stands, the physics ray and the direct ray agree.
  SceneObject& proxy = world.create("Proxy");
  proxy.setLayer(layerNamed("noCollision"));
  proxy.setPositionAndRotation(figure.position(), figure.rotation());
  auto& collider = proxy.add<MeshCollider>();
  ASSERT_TRUE(collider.setMesh(baked));
  struct Case {
    glm::vec3 at;  // world point on the chest's face
    glm::vec2 uv;
  };
  for (const Case& c : {Case{{3, 1, 0}, {0.5f, 0.5f}}, Case{{3, 1.5f, 0.5f}, {0.25f, 0.75f}},
                        Case{{3, 0.1f, -0.9f}, {0.95f, 0.05f}}}) {
    RayHit hit;
    ASSERT_TRUE(world.subsystem<PhysicsWorld>().raycast(c.at + glm::vec3(1, 0, 0), {-1, 0, 0}, 2,
                                                        layerBit(layerNamed("noCollision")), hit));
    EXPECT_NEAR(glm::distance(hit.textureCoord, c.uv), 0.0f, 1e-4f) << c.at.y << "," << c.at.z;
    MeshRayHit direct;
    const glm::quat back = glm::inverse(figure.rotation());
    ASSERT_TRUE(raycastMesh(baked, back * (c.at + glm::vec3(1, 0, 0) - figure.position()), back * glm::vec3(-1, 0, 0),
                            2, direct));
    EXPECT_NEAR(direct.distance, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(direct.textureCoord, c.uv), 0.0f, 1e-4f) << c.at.y << "," << c.at.z;
  }
  // Past the end of the ray, or beside the figure: no hit.
  MeshRayHit none;
  EXPECT_FALSE(raycastMesh(baked, {0, 1, 2}, {0, 0, -1}, 1.5f, none));
  EXPECT_FALSE(raycastMesh(baked, {5, 1, 2}, {0, 0, -1}, 10, none));
}

}  // namespace
}  // namespace dm
