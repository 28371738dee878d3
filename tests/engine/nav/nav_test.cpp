#include <cmath>

#include <DetourCrowd.h>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_tile.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm {
namespace {

class Nav : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  Nav() {
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    world->subsystem<PhysicsWorld>();
    nav = &world->subsystem<Navigation>();
  }
  SceneObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    World::Batch batch(*world);
    SceneObject& o = world->create(name);
    o.setPosition(pos);
    o.add<BoxCollider>().size = size;
    return o;
  }
  // Ground 40 × 40 with a wall across the middle, 10 wide: the way round is past its ends.
  void arena() {
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {0, 1.5f, 0}, {10, 3, 0.5f});
    ASSERT_TRUE(nav->build());
  }
  NavAgent& agent(const std::string& name, glm::vec3 at) {
    World::Batch batch(*world);
    SceneObject& o = world->create(name);
    o.setPosition(at);
    return o.add<NavAgent>();
  }
  // The arrival test of the auto-walk: no path pending, within the stopping distance, and
  // either no path or standing still.
  static bool arrived(const NavAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity() == glm::vec3(0.0f));
  }

  std::unique_ptr<World> world;
  Navigation* nav = nullptr;
};

TEST_F(Nav, WalksRoundAWallAndReportsArrival) {
  arena();
  NavAgent& a = agent("Walker", {0, 0, 6});
  ASSERT_TRUE(a.setDestination({0, 0, -6}));
  EXPECT_TRUE(a.pathPending() || a.hasPath());
  EXPECT_FALSE(arrived(a));
  float widest = 0.0f;
  int frames = 0;
  while (!arrived(a) && frames < 1000) {
    world->step(kFrame);
    widest = std::max(widest, std::abs(a.object().position().x));
    ++frames;
  }
  ASSERT_TRUE(arrived(a)) << "still " << a.remainingDistance() << " to go";
  EXPECT_GT(widest, 5.0f);  // went round the end of the wall
  const glm::vec3 p = a.object().position();
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  EXPECT_NEAR(p.z, -6.0f, 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.25f);
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(a.hasPath());
  // Walking the long way round takes longer than the straight 12 m at 3.5 m/s.
  EXPECT_GT(frames * kFrame, 12.0f / a.speed);
  // It stays put and arrived.
  world->step(kFrame);
  EXPECT_TRUE(arrived(a));
  EXPECT_NEAR(a.object().position().z, -6.0f, 0.05f);
}

TEST_F(Nav, StoppingDistanceEndsTheWalkEarly) {
  arena();
  NavAgent& a = agent("Walker", {10, 0, 6});
  a.stoppingDistance = 2.0f;
  a.setDestination({10, 0, -6});
  for (int i = 0; i < 500 && !arrived(a); ++i) world->step(kFrame);
  ASSERT_TRUE(arrived(a));
  EXPECT_NEAR(a.object().position().z, -4.0f, 0.3f);
}

TEST_F(Nav, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
  arena();
  NavAgent& a = agent("Walker", {0, 0, 6});
  ASSERT_TRUE(a.setDestination({0, 8, 30}));  // up in the air past the ground's edge
  // The ground's edge, less the agent radius the mesh keeps from it.
  EXPECT_GT(a.destination().z, 19.0f);
  EXPECT_LT(a.destination().z, 20.0f);
  EXPECT_LT(a.destination().y, 0.5f);
  for (int i = 0; i < 1000 && !arrived(a); ++i) world->step(kFrame);
  EXPECT_TRUE(arrived(a));
  EXPECT_GT(a.object().position().z, 19.0f);
}

TEST_F(Nav, DisabledAgentRejoinsWhereItsObjectNowStands) {
  arena();
  NavAgent& a = agent("Walker", {-10, 0, 6});
  a.setDestination({-10, 0, -6});
  for (int i = 0; i < 20; ++i) world->step(kFrame);
  a.setEnabled(false);
  EXPECT_FALSE(a.onMesh());
  a.object().setPosition({12, 3, 8});  // moved by hand while off, and above the ground
  world->step(kFrame);
  EXPECT_EQ(a.object().position(), glm::vec3(12, 3, 8));  // nobody walks a disabled agent
  a.setEnabled(true);
  EXPECT_TRUE(a.onMesh());
  EXPECT_NEAR(a.object().position().x, 12.0f, 0.3f);
  EXPECT_LT(a.object().position().y, 0.5f);  // snapped down onto the mesh
  a.setDestination({12, 0, -8});
  for (int i = 0; i < 1000 && !arrived(a); ++i) world->step(kFrame);
  EXPECT_TRUE(arrived(a));
}

TEST_F(Nav, AvoidanceSwitchedOffStillWalksThere) {
  arena();
  NavAgent& a = agent("Walker", {10, 0, 6});
  auto sampling = [&] {
    dtCrowd& crowd = *nav->crowd();
    for (int i = 0; i < crowd.getAgentCount(); ++i)
      if (const dtCrowdAgent* ag = crowd.getAgent(i); ag->active)
        return (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
    ADD_FAILURE() << "no agent in the crowd";
    return false;
  };
  world->step(kFrame);
  EXPECT_TRUE(sampling());
  a.avoidance = false;
  a.setDestination({10, 0, -6});
  world->step(kFrame);
  EXPECT_FALSE(sampling());
  for (int i = 0; i < 1000 && !arrived(a); ++i) world->step(kFrame);
  EXPECT_TRUE(arrived(a));
  a.avoidance = true;
  world->step(kFrame);
  EXPECT_TRUE(sampling());
}

TEST_F(Nav, FiftyAgentsAllArrive) {
  arena();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    NavAgent& a = agent("Zombie" + std::to_string(i), {-12.0f + (i % 10) * 2.5f, 0, 8.0f + (i / 10) * 2.0f});
    a.radius = 0.4f;
    a.stoppingDistance = 1.5f;
    a.setDestination({0, 0, -10});
    agents.push_back(&a);
  }
  for (int i = 0; i < 3000; ++i) {
    world->step(kFrame);
    bool all = true;
    for (NavAgent* a : agents) all = all && (arrived(*a) || glm::length(a->object().position() - glm::vec3(0, 0, -10)) < 4.0f);
    if (all) break;
  }
  int near = 0;
  for (NavAgent* a : agents) near += glm::length(a->object().position() - glm::vec3(0, 0, -10)) < 6.0f;
  EXPECT_EQ(near, 50);
}

TEST_F(Nav, AgentsMadeBeforeTheMeshJoinWhenItIsBuilt) {
  NavAgent& a = agent("Early", {5, 0, 5});
  a.setDestination({5, 0, -5});
  EXPECT_TRUE(a.pathPending());  // waiting for the scene's mesh
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  // No scene was built: the first frame with agents builds the mesh.
  for (int i = 0; i < 500 && !arrived(a); ++i) world->step(kFrame);
  EXPECT_TRUE(nav->hasMesh());
  EXPECT_TRUE(arrived(a));
  EXPECT_NEAR(a.object().position().z, -5.0f, 0.05f);
}

TEST_F(Nav, OnlyStaticSolidCollidersMakeTheMesh) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  {
    World::Batch batch(*world);
    SceneObject& crate = world->create("Crate");  // a dynamic body: not part of the mesh
    crate.setPosition({30, 0, 0});
    crate.add<BoxCollider>().size = {20, 1, 20};
    crate.add<RigidBody>().useGravity = false;
    SceneObject& zone = world->create("Zone");  // a trigger: not part of the mesh
    zone.setPosition({-30, 0, 0});
    auto& z = zone.add<BoxCollider>();
    z.size = {20, 1, 20};
    z.isTrigger = true;
  }
  ASSERT_TRUE(nav->build());
  glm::vec3 p;
  ASSERT_TRUE(nav->nearestPoint({0, 0, 0}, p));
  EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 0.0f, 0.1f);
  EXPECT_NEAR(p.y, 0.0f, 0.25f);  // the mesh lies within a voxel of the ground
  ASSERT_TRUE(nav->nearestPoint({30, 0.5f, 0}, p));
  EXPECT_LT(p.x, 10.5f);  // the nearest walkable spot is the ground's edge
  ASSERT_TRUE(nav->nearestPoint({-30, 0.5f, 0}, p));
  EXPECT_GT(p.x, -10.5f);
}

TEST_F(Nav, NoGeometryLogsAndAgentsStayPut) {
  // A scene with neither ground nor agents (a menu) is no fault: nothing said.
  nav->sceneBuilt();
  EXPECT_FALSE(world->log().contains("Navigation:"));
  EXPECT_FALSE(nav->build());
  EXPECT_TRUE(world->log().contains("Navigation: no static geometry"));
  NavAgent& a = agent("Lost", {1, 2, 3});
  a.setDestination({5, 0, 5});
  world->step(kFrame);
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.object().position(), glm::vec3(1, 2, 3));
}

TEST_F(Nav, AnAgentInASceneWithNoGroundIsNamedOnce) {
  nav->sceneBuilt();
  agent("Lost", {1, 2, 3}).setDestination({5, 0, 5});
  for (int i = 0; i < 3; ++i) world->step(kFrame);
  EXPECT_EQ(world->log().count("Navigation: no static geometry"), 1u);
}

// --- Ground that leaps ahead: NavTiles -------------------------------------------------------

class NavTiles : public Nav {
 protected:
  static constexpr float kLength = 20.0f, kWidth = 10.0f;

  // A stretch of ground 20 long and 10 across whose near end is at `x`, with a crate in its
  // middle, as one tile.
  NavTile& stretch(const std::string& name, float x) {
    World::Batch batch(*world);
    SceneObject& root = world->create(name);
    root.setPosition({x, 0.0f, 0.0f});
    auto& tile = root.add<NavTile>();
    tile.length = kLength;
    tile.width = kWidth;
    SceneObject& ground = world->create(name + "Ground", &root);
    ground.setLocalPosition({kLength * 0.5f, -0.5f, 0.0f});
    ground.add<BoxCollider>().size = {kLength, 1.0f, kWidth};
    SceneObject& crate = world->create(name + "Crate", &root);
    crate.setLocalPosition({kLength * 0.5f, 0.5f, 0.0f});
    crate.add<BoxCollider>().size = {2.0f, 1.0f, 2.0f};
    return tile;
  }
  // Walks `a` to `to`; true when it got there.
  bool walk(NavAgent& a, glm::vec3 to) {
    a.setDestination(to);
    for (int i = 0; i < 2000 && !arrived(a); ++i) world->step(kFrame);
    const glm::vec3 at = a.object().position();
    return arrived(a) && glm::distance(glm::vec2(at.x, at.z), glm::vec2(to.x, to.z)) < 0.1f;
  }
};

TEST_F(NavTiles, AgentsCrossEverySeamAsTheRearTileLeapsAhead) {
  NavTile& near = stretch("Near", 0.0f);
  stretch("Far", kLength);
  box("Elsewhere", {0, -0.5f, 40}, {10, 1, 10});  // static ground outside the tiles: not walked
  ASSERT_TRUE(nav->build());
  EXPECT_EQ(nav->tileCount(), 2);
  glm::vec3 p;
  ASSERT_TRUE(nav->nearestPoint({0, 0, 40}, p));
  EXPECT_LT(p.z, kWidth * 0.5f);

  NavAgent& runner = agent("Runner", {5, 0, 0});
  NavAgent& straggler = agent("Straggler", {15, 0, 3});
  EXPECT_TRUE(walk(runner, {35, 0, 0})) << "from the near tile onto the far one";

  // The near tile leaps two lengths: it now lies past the far one, a seam no build saw.
  near.object().setPosition({2.0f * kLength, 0.0f, 0.0f});
  world->step(kFrame);
  EXPECT_EQ(nav->tileCount(), 2);
  EXPECT_TRUE(walk(runner, {55, 0, 0})) << "from the far tile onto the one that leapt";
  EXPECT_TRUE(walk(runner, {25, 0, -3})) << "and back";
  // Whoever stood on the tile that leapt keeps standing where its ground was; no teleport.
  straggler.setDestination({30, 0, 0});
  for (int i = 0; i < 100; ++i) world->step(kFrame);
  EXPECT_NEAR(straggler.object().position().x, 15.0f, 0.1f);
  EXPECT_EQ(world->log().count("moved off the tiles' grid"), 0u);
}

TEST_F(NavTiles, TilesOffTheGridAreNamedAndLeftOff) {
  struct Case {
    const char* what;
    float length;   // of the second tile
    float yaw;      // of the second tile
    float leapTo;   // where the first moves after the build
    int tilesAfter;
    const char* logged;
  };
  const Case cases[] = {
      {"a longer tile", kLength + 5.0f, 0.0f, 2.0f * kLength, 1, "is not the size of the first"},
      {"a turned tile", kLength, 90.0f, 2.0f * kLength, 1, "is turned"},
      {"a leap of less than whole tiles", kLength, 0.0f, 2.0f * kLength + 3.0f, 2, "moved off the tiles' grid"},
      {"a leap onto the other tile", kLength, 0.0f, kLength, 1, "could not be put down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    world->subsystem<PhysicsWorld>();
    nav = &world->subsystem<Navigation>();
    NavTile& first = stretch("First", 0.0f);
    NavTile& second = stretch("Second", kLength);
    second.length = c.length;
    second.object().setEulerAngles({0.0f, c.yaw, 0.0f});
    ASSERT_TRUE(nav->build());
    first.object().setPosition({c.leapTo, 0.0f, 0.0f});
    world->step(kFrame);
    EXPECT_EQ(nav->tileCount(), c.tilesAfter);
    EXPECT_EQ(world->log().count(c.logged), 1u);
  }
}

}  // namespace
}  // namespace dm
