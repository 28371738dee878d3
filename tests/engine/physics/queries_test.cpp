#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/camera_ray.h"
#include "tests/engine/physics/physics_fixture.h"

namespace dm::test {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, RayHitReportsPointNormalDistanceAndOwners) {
  SceneObject& wall = box("Wall", {0, 1, -10}, {4, 2, 1});
  SceneObject& crate = box("Crate", {0, 1, -5}, {1, 1, 1});
  RigidBody& crateBody = body(crate, true);
  RayHit hit;
  ASSERT_TRUE(physics->raycast({0, 1, 0}, {0, 0, -2}, 100, kAllLayers, hit));  // direction need not be unit
  EXPECT_EQ(hit.object, &crate);
  EXPECT_EQ(hit.body, &crateBody);
  EXPECT_EQ(hit.collider, crate.get<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, -4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
  EXPECT_FALSE(physics->raycast({0, 1, 0}, {0, 0, -1}, 4.0f, kAllLayers, hit));  // too short
  crate.setActive(false);
  ASSERT_TRUE(physics->raycast({0, 1, 0}, {0, 0, -1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.object, &wall);
  EXPECT_EQ(hit.body, nullptr);
}

TEST_F(Queries, RaysSkipTriggersUnlessAsked) {
  box("Zone", {0, 0, -3}, {2, 2, 2}, true);
  box("Wall", {0, 0, -10}, {2, 2, 2});
  RayHit hit;
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.object->name(), "Wall");
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 100, kAllLayers, hit, TriggerQuery::Include));
  EXPECT_EQ(hit.object->name(), "Zone");
}

TEST_F(Queries, TextureCoordinateOfARayHitOnAQuad) {
  // A 2 × 2 quad facing +Z, texture (0,0) at its lower-left corner and (1,1) at its upper-right.
  SceneObject& quad = world->create("Quad");
  quad.setPosition({10, 0, 0});
  quad.setLocalScale({2, 1, 1});  // stretched: the texture follows the mesh, not the world
  auto& mesh = quad.add<MeshCollider>();
  TriangleMesh m;
  m.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m.textureCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.indices = {0, 1, 2, 0, 2, 3};
  ASSERT_TRUE(mesh.setMesh(m));
  struct Case {
    glm::vec2 at;  // world x offset from the centre, world y
    glm::vec2 uv;
  };
  for (const Case& c : {Case{{0, 0}, {0.5f, 0.5f}}, Case{{1, -0.5f}, {0.75f, 0.25f}},
                        Case{{-1.9f, 0.9f}, {0.025f, 0.95f}}}) {
    RayHit hit;
    ASSERT_TRUE(physics->raycast({10 + c.at.x, c.at.y, 5}, {0, 0, -1}, 10, kAllLayers, hit));
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f) << c.at.x << "," << c.at.y;
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
  }
  // Replaced at run time: a fresh mesh one unit further back is what rays meet next.
  for (auto& v : m.vertices) v.z = -1;
  ASSERT_TRUE(mesh.setMesh(m));
  RayHit hit;
  ASSERT_TRUE(physics->raycast({10, 0, 5}, {0, 0, -1}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
  mesh.clearMesh();
  EXPECT_FALSE(physics->raycast({10, 0, 5}, {0, 0, -1}, 10, kAllLayers, hit));
  // A mesh with an index past its vertices is refused and the collider keeps what it had.
  m.indices.push_back(7);
  EXPECT_FALSE(mesh.setMesh(m));
}

TEST_F(Queries, BakedMeshOnAKinematicProxyIsFoundOnlyByItsLayer) {
  // The gore rig's proxy: a kinematic body carrying a mesh collider on "noCollision",
  // given a freshly baked mesh before each ray and emptied after.
  floor();
  SceneObject& proxy = world->create("Proxy");
  proxy.setLayer(layerNamed("noCollision"));
  proxy.setPosition({0, 1, 0});
  auto& mesh = proxy.add<MeshCollider>();
  RigidBody& b = body(proxy, true);
  TriangleMesh m;
  m.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m.textureCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.indices = {0, 1, 2, 0, 2, 3};
  ASSERT_TRUE(mesh.setMesh(m));
  b.setKinematic(false);  // asked to tumble: a mesh body stays put
  steps(10);
  EXPECT_EQ(proxy.position(), glm::vec3(0, 1, 0));
  b.setKinematic(true);
  RayHit hit;
  EXPECT_FALSE(physics->raycast({0.5f, 1.5f, 2}, {0, 0, -1}, 5, ~layerBit(layerNamed("noCollision")), hit));
  ASSERT_TRUE(physics->raycast({0.5f, 1.5f, 2}, {0, 0, -1}, 5, layerBit(layerNamed("noCollision")), hit));
  EXPECT_EQ(hit.body, &b);
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4f);
  // Nothing collides with it: a box dropped on it falls through to the floor.
  SceneObject& crate = box("Crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  body(crate);
  steps(100);
  EXPECT_NEAR(crate.position().y, 0.25f, 0.05f);
  mesh.clearMesh();
  EXPECT_FALSE(physics->raycast({0.5f, 1.5f, 2}, {0, 0, -1}, 5, kAllLayers, hit));
}

TEST_F(Queries, LayerMasksFilterBothWays) {
  const int players = layerNamed("TestPlayers");
  const int ghosts = layerNamed("TestGhosts");
  physics->setLayersCollide(ghosts, players, false);
  EXPECT_FALSE(physics->layersCollide(players, ghosts));  // the matrix is symmetric
  SceneObject& ground = floor();
  ground.setLayer(players);
  SceneObject& ghost = box("Ghost", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
  ghost.setLayer(ghosts);
  body(ghost);
  SceneObject& solid = box("Solid", {3, 2, 0}, {0.5f, 0.5f, 0.5f});
  body(solid);
  steps(100);
  EXPECT_LT(ghost.position().y, -5.0f);  // fell through the floor
  EXPECT_NEAR(solid.position().y, 0.25f, 0.05f);

  // Queries see a collider when its layer is in the query's mask, "noCollision" included.
  SceneObject& proxy = box("Proxy", {0, 0, -5}, {1, 1, 1});
  proxy.setLayer(layerNamed("noCollision"));
  steps(1);
  RayHit hit;
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, -1}, 10, ~layerBit(layerNamed("noCollision")), hit));
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 10, layerBit(layerNamed("noCollision")), hit));
  EXPECT_EQ(hit.object, &proxy);
}

TEST_F(Queries, QueriesRightAfterATeleportSeeTheNewPlace) {
  SceneObject& crate = box("Crate", {0, 0, -5}, {1, 1, 1});
  SceneObject& barrel = box("Barrel", {20, 0, 0}, {1, 1, 1});
  body(barrel);  // dynamic, moved by hand
  steps(1);
  crate.setPosition({0, 0, -2});
  barrel.setPosition({0, 10, 0});
  RayHit hit;
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  ASSERT_TRUE(physics->raycast({0, 20, 0}, {0, -1, 0}, 30, kAllLayers, hit));
  EXPECT_EQ(hit.object, &barrel);
  std::vector<Collider*> found;
  physics->overlapSphere({0, 10, 0}, 1.0f, kAllLayers, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->object(), &barrel);
}

// The physics looks again only when something that holds a collider up moves; whatever comes
// to hold one up later (a new parent, a parent a collider was added under) counts from then on.
enum class Holder { ReparentedUnder, ColliderAddedBelow, GrandparentOfReparented };
class Holding : public PhysicsTest, public ::testing::WithParamInterface<Holder> {};
std::string holderName(const ::testing::TestParamInfo<Holder>& info) {
  static const char* const kNames[] = {"ReparentedUnder", "ColliderAddedBelow", "GrandparentOfReparented"};
  return kNames[static_cast<int>(info.param)];
}

TEST_P(Holding, AMoveOfWhatHoldsAColliderUpIsSeenHoweverItCameToHoldIt) {
  const Holder how = GetParam();
  SceneObject& top = world->create("Top");
  SceneObject& holder = world->create("Holder", how == Holder::GrandparentOfReparented ? &top : nullptr);
  SceneObject* crate = nullptr;
  if (how == Holder::ColliderAddedBelow) {
    World::Batch batch(*world);
    crate = &world->create("Crate", &holder);
    crate->setLocalPosition({0, 0, -5});
    crate->add<BoxCollider>().size = {1, 1, 1};
  } else {
    crate = &box("Crate", {0, 0, -5}, {1, 1, 1});
    steps(1);
    crate->setParent(&holder, true);
  }
  steps(1);
  // A ray first, so the physics is up to date; then only the holder (or what holds it) moves.
  RayHit hit;
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  (how == Holder::GrandparentOfReparented ? top : holder).setPosition({0, 0, 3});
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, -1}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << "the crate is seen where its holder took it";
}

INSTANTIATE_TEST_SUITE_P(Queries, Holding,
                         ::testing::Values(Holder::ReparentedUnder, Holder::ColliderAddedBelow,
                                           Holder::GrandparentOfReparented),
                         holderName);

TEST_F(Queries, SphereOverlapListsEachColliderOnceInCreationOrder) {
  // Made in an order different from their distance and position.
  box("C", {2, 0, 0}, {1, 1, 1});
  box("A", {-3, 0, 0}, {1, 1, 1});
  SceneObject& b = box("B", {0, 0, 1}, {1, 1, 1});
  b.add<SphereCollider>().radius = 0.3f;  // a second collider on the same object
  box("Far", {30, 0, 0}, {1, 1, 1});
  box("Zone", {0, 0, 0}, {1, 1, 1}, true);
  std::vector<Collider*> found;
  physics->overlapSphere({0, 0, 0}, 4.0f, kAllLayers, found);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->object().name());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B", "B"}));
  physics->overlapSphere({0, 0, 0}, 4.0f, kAllLayers, found, TriggerQuery::Include);
  EXPECT_EQ(found.size(), 5u);
  physics->overlapSphere({0, 0, 0}, 4.0f, layerBit(layerNamed("noCollision")), found);
  EXPECT_TRUE(found.empty());
}

TEST_F(Queries, SphereOverlapMeasuresEachShapeByItsOwnForm) {
  // Each shape just inside and just outside the sphere (r = 2 at the origin), turned so that a
  // test by bounding boxes alone would get the outside case wrong.
  const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* name;
    float gap;  // from the sphere's surface to the shape's nearest point; below 0 they overlap
    bool found;
  };
  const Case cases[] = {{"in", -0.05f, true}, {"out", 0.05f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto batch = std::make_unique<World::Batch>(*world);
    // A ball on +X; a cube turned 45 degrees out along the +X+Z diagonal, a face toward the
    // centre (its bounding box's corner reaches into the sphere either way); a lying capsule
    // on -X, its round side toward the centre.
    SceneObject& ball = sphere("Ball", {2.5f + c.gap, 0, 0}, 0.5f);
    const float along = (2.5f + c.gap) / std::sqrt(2.0f);  // the face half a metre short of the centre
    SceneObject& cube = box("Cube", {along, 0, along}, {1, 1, 1});
    cube.setRotation(turn);
    SceneObject& pill = world->create("Pill");
    pill.setPosition({-2.3f - c.gap, 0, 0});
    auto& capsule = pill.add<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 3.0f;
    capsule.direction = 2;  // along Z: the side, not an end, faces the centre
    // Limbs riding on a body above them: tested one by one, not by the body's whole compound.
    SceneObject& rig = world->create("Rig");
    rig.setPosition({0, 0, -6});
    rig.add<RigidBody>().isKinematic = true;
    SceneObject& hand = world->create("Hand", &rig);
    hand.setLocalPosition({0, 0, 6 - 2.25f - c.gap});
    hand.add<SphereCollider>().radius = 0.25f;
    SceneObject& foot = world->create("Foot", &rig);
    foot.add<SphereCollider>().radius = 0.25f;  // at the rig's place: far off in every case
    batch.reset();
    world->step(kStep);
    std::vector<Collider*> found;
    physics->overlapSphere({0, 0, 0}, 2.0f, kAllLayers, found);
    std::vector<std::string> names;
    for (Collider* f : found) names.push_back(f->object().name());
    const std::vector<std::string> all{"Ball", "Cube", "Pill", "Hand"};
    EXPECT_EQ(names, c.found ? all : std::vector<std::string>{});
    for (SceneObject* o : {&ball, &cube, &pill, &rig}) world->remove(*o);
    world->step(kStep);
  }
}

TEST_F(Queries, SphereOverlapAsksBulletAboutTriangleMeshes) {
  // A floor quad under the centre: the sphere reaches it only when it dips below the quad.
  SceneObject& quad = world->create("Quad");
  auto& mesh = quad.add<MeshCollider>();
  TriangleMesh m;
  m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  m.indices = {0, 2, 1, 0, 3, 2};
  ASSERT_TRUE(mesh.setMesh(m));
  std::vector<Collider*> found;
  physics->overlapSphere({0, 0.5f, 0}, 1.0f, kAllLayers, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->object(), &quad);
  physics->overlapSphere({0, 1.5f, 0}, 1.0f, kAllLayers, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(Queries, SphereOverlapAmongChosenCollidersReportsOnlyThose) {
  // Everything here lies in reach: a box, a mesh quad, and a rig's two limbs riding on its
  // body. Asked among a chosen few, the query reports those of them in reach, in creation
  // order, whatever the path that measures each (by distance, through Bullet, one limb of a
  // compound at a time).
  SceneObject& crate = box("Crate", {1, 0, 0}, {1, 1, 1});
  SceneObject& quad = world->create("Quad");
  TriangleMesh m;
  m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  m.indices = {0, 2, 1, 0, 3, 2};
  ASSERT_TRUE(quad.add<MeshCollider>().setMesh(m));
  SceneObject* rig = nullptr;
  {
    World::Batch batch(*world);
    rig = &world->create("Rig");
    rig->add<RigidBody>().isKinematic = true;
    for (const char* limb : {"Head", "Arm"}) {
      SceneObject& part = world->create(limb, rig);
      part.setLocalPosition({0, 0.5f, limb[0] == 'H' ? -1.0f : 1.0f});
      part.add<SphereCollider>().radius = 0.25f;
      if (limb[0] == 'H') part.setLayer(layerNamed("QueryTestHeads"));  // a layer of its own
    }
  }
  SceneObject& far = box("Far", {30, 0, 0}, {1, 1, 1});
  world->step(kStep);
  auto colliderOn = [](const SceneObject& o) { return o.get<Collider>(); };
  struct Case {
    const char* what;
    std::vector<const SceneObject*> among;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"everything", {&far, rig->findChild("Arm"), &quad, &crate, rig->findChild("Head")},
       {"Crate", "Quad", "Head", "Arm"}},
      {"one limb of the rig", {rig->findChild("Head")}, {"Head"}},
      {"the mesh and the far box", {&quad, &far}, {"Quad"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Collider*> among;
    for (const SceneObject* o : c.among) among.push_back(colliderOn(*o));
    std::sort(among.begin(), among.end());
    std::vector<Collider*> found;
    physics->overlapSphere({0, 0.25f, 0}, 2.0f, kAllLayers, found, TriggerQuery::Ignore, &among);
    std::vector<std::string> names;
    for (Collider* f : found) names.push_back(f->object().name());
    EXPECT_EQ(names, c.found);
  }

  // Asked among spheres, boxes and capsules only, the query measures each where its object is
  // now, with no step since it moved; with a mesh among them it goes through the physics,
  // brought up to date first. Either way the layers and triggers rule as in any query, and a
  // hidden collider is not there.
  SceneObject& head = *rig->findChild("Head");
  SceneObject& arm = *rig->findChild("Arm");
  SceneObject& sensor = world->create("Sensor");
  sensor.setLocalPosition({0, 0, 1});
  auto& trigger = sensor.add<SphereCollider>();
  trigger.radius = 0.25f;
  trigger.isTrigger = true;
  world->step(kStep);
  head.setLocalPosition({0, 0.5f, -10.0f});  // out of reach, no step since
  const LayerMask noHeads = kAllLayers & ~layerBit(layerNamed("QueryTestHeads"));
  struct Rule {
    const char* what;
    std::vector<const SceneObject*> among;
    LayerMask mask;
    TriggerQuery triggers;
    bool hideArm;
    std::vector<std::string> found;
  };
  const Rule rules[] = {
      {"moved away since the last step", {&head, &arm}, kAllLayers, TriggerQuery::Ignore, false, {"Arm"}},
      {"moved away, a mesh among them", {&head, &arm, &quad}, kAllLayers, TriggerQuery::Ignore, false, {"Quad", "Arm"}},
      {"on a layer the query leaves out", {&arm}, noHeads & ~layerBit(arm.layer()), TriggerQuery::Ignore, false, {}},
      {"a trigger, not asked for", {&arm, &sensor}, kAllLayers, TriggerQuery::Ignore, false, {"Arm"}},
      {"a trigger, asked for", {&arm, &sensor}, kAllLayers, TriggerQuery::Include, false, {"Arm", "Sensor"}},
      {"hidden", {&arm, &sensor}, kAllLayers, TriggerQuery::Include, true, {"Sensor"}},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.what);
    arm.setActive(!r.hideArm);
    std::vector<Collider*> among;
    for (const SceneObject* o : r.among) among.push_back(colliderOn(*o));
    std::sort(among.begin(), among.end());
    std::vector<Collider*> found;
    physics->overlapSphere({0, 0.25f, 0}, 2.0f, r.mask, found, r.triggers, &among);
    std::vector<std::string> names;
    for (Collider* f : found) names.push_back(f->object().name());
    EXPECT_EQ(names, r.found);
  }
}

TEST_F(Queries, CameraRayThroughScreenPoints) {
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // looks along -X
  struct Case {
    glm::vec2 screen;
    glm::vec3 dir;  // expected, before the camera's turn
  };
  const float t = std::tan(glm::radians(30.0f));
  for (const Case& c : {Case{{0.5f, 0.5f}, {0, 0, -1}}, Case{{0.5f, 0.0f}, {0, t, -1}},
                        Case{{1.0f, 0.5f}, {t * 2.0f, 0, -1}}, Case{{0.0f, 1.0f}, {-t * 2.0f, -t, -1}}}) {
    const Ray r = screenPointRay({1, 2, 3}, turned, 60.0f, 2.0f, c.screen);
    const glm::vec3 want = turned * glm::normalize(c.dir);
    EXPECT_NEAR(glm::length(r.direction - want), 0.0f, 1e-5f) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(r.origin, glm::vec3(1, 2, 3));
  }
}

}  // namespace
}  // namespace dm::test
