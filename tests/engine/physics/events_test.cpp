#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace dm::test {
namespace {

using Events = PhysicsTest;

TEST_F(Events, BallFallingThroughTriggerEntersStaysLeavesThenTouchesFloor) {
  floor();
  SceneObject& zone = box("Zone", {0, 3, 0}, {4, 1, 4}, true);
  auto& zoneRec = record(zone);
  SceneObject& ball = sphere("Ball", {0, 6, 0}, 0.25f);
  body(ball);
  auto& ballRec = record(ball);
  steps(150);

  // Both sides hear every moment, in order: enter, at least one stay, exit, each once.
  for (auto* rec : {&zoneRec, &ballRec}) {
    const std::string other = rec == &zoneRec ? "Ball" : "Zone";
    ASSERT_EQ(rec->count("enter:" + other), 1);
    EXPECT_EQ(rec->count("exit:" + other), 1);
    EXPECT_GE(rec->count("stay:" + other), 1);
    const auto enter = std::find(rec->events.begin(), rec->events.end(), "enter:" + other);
    const auto exit = std::find(rec->events.begin(), rec->events.end(), "exit:" + other);
    EXPECT_LT(enter, exit);
  }
  // The solid floor gives one contact moment, naming the floor, with its normal up at the ball.
  ASSERT_EQ(ballRec.count("contact:Floor"), 1);
  EXPECT_GT(ballRec.contacts[0].normal.y, 0.9f);
  EXPECT_NEAR(ball.position().y, 0.25f, 0.05f);
}

TEST_F(Events, StaticCollidersRaiseNothing) {
  floor();
  SceneObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);  // overlaps the floor
  auto& rec = record(zone);
  steps(5);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(Events, KinematicBodyMovedByHandEntersAndLeavesStaticTrigger) {
  SceneObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto& rec = record(zone);
  SceneObject& mover = box("Mover", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
  body(mover, true);
  steps(2);
  mover.setPosition({0, 0, 0});
  steps(2);
  mover.setPosition({5, 0, 0});
  steps(2);
  EXPECT_EQ(rec.count("enter:Mover"), 1);
  EXPECT_EQ(rec.count("exit:Mover"), 1);
}

// A handler hides or removes objects, its own included, in the middle of delivery.
struct Removal {
  const char* name;
  bool hideOther;     // otherwise remove
  bool ownObject;     // act on the trigger's own object rather than the visitor
};

class EventsRemoval : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(EventsRemoval, HandlerMayRemoveOrHideObjects) {
  const Removal r = GetParam();
  floor();
  SceneObject& zone = box("Zone", {0, 1, 0}, {3, 1, 3}, true);
  auto& zoneRec = record(zone);
  auto& zoneSecond = record(zone);  // must not be told after its object went
  SceneObject& a = box("A", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  body(a, true);
  auto& aRec = record(a);
  SceneObject& b = box("B", {0.5f, 1, 0}, {0.5f, 0.5f, 0.5f});
  body(b, true);
  Journal& zoneSeen = zoneRec.journal;
  Journal& zoneSecondSeen = zoneSecond.journal;
  Journal& aSeen = aRec.journal;
  zoneRec.onEnter = [&, r](Collider& other) {
    SceneObject& target = r.ownObject ? zone : other.object();
    if (r.hideOther)
      target.setActive(false);
    else
      world->remove(target);
  };
  steps(3);
  // Every enter heard gets its exit when a pair ends early (the recorders check the order in
  // each callback); a component that never heard an enter hears nothing more of that pair.
  if (r.ownObject && r.hideOther) {
    // A hidden object's components are told nothing more, the exit included.
    EXPECT_EQ(zoneSeen.events, (std::vector<std::string>{"enter:A"}));
    EXPECT_TRUE(zoneSecondSeen.events.empty());
    EXPECT_EQ(aSeen.count("enter:Zone") + aSeen.count("exit:Zone"), 0);
  } else if (r.ownObject) {
    // Removal waits for the end of the frame: the zone hears both visitors in this step only.
    EXPECT_EQ(zoneSeen.count("enter:A"), 1);
    EXPECT_EQ(zoneSeen.count("stay:A"), 0);
    EXPECT_EQ(aSeen.count("enter:Zone"), 1);
    EXPECT_EQ(aSeen.count("exit:Zone"), 1);
  } else if (r.hideOther) {
    EXPECT_EQ(zoneSeen.events, (std::vector<std::string>{"enter:A", "exit:A", "enter:B", "exit:B"}));
    EXPECT_TRUE(zoneSecondSeen.events.empty());
    EXPECT_TRUE(aSeen.events.empty());
  } else {
    EXPECT_EQ(zoneSeen.count("enter:A"), 1);
    EXPECT_EQ(zoneSeen.count("exit:A"), 1);
    EXPECT_EQ(zoneSecondSeen.count("exit:A"), 1);
    EXPECT_EQ(aSeen.count("stay:Zone"), 0);
  }
  steps(3);  // and later steps are calm
}

INSTANTIATE_TEST_SUITE_P(All, EventsRemoval,
                         ::testing::Values(Removal{"HideOther", true, false}, Removal{"RemoveOther", false, false},
                                           Removal{"HideOwn", true, true}, Removal{"RemoveOwn", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Events, DisablingAColliderEndsItsPairsForTheOtherSide) {
  SceneObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto& rec = record(zone);
  SceneObject& mover = box("Mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  body(mover, true);
  steps(2);
  ASSERT_EQ(rec.count("enter:Mover"), 1);
  mover.get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(rec.count("exit:Mover"), 1);
  mover.get<BoxCollider>()->setEnabled(true);
  steps(2);
  EXPECT_EQ(rec.count("enter:Mover"), 2);
}

TEST_F(Events, TapRaisesTheMomentOnTheStruckObject) {
  SceneObject& target = box("Target", {0, 0, -10}, {2, 2, 2});
  auto& rec = record(target);
  SceneObject& other = box("Other", {6, 0, -10}, {2, 2, 2});
  auto& otherRec = record(other);
  SceneObject& camera = world->create("Camera");
  RayHit hit;
  ASSERT_TRUE(physics->tap(camera, 60.0f, 16.0f / 9.0f, {0.5f, 0.5f}, &hit));
  EXPECT_EQ(hit.object, &target);
  EXPECT_EQ(rec.count("tap"), 1);
  EXPECT_EQ(otherRec.count("tap"), 0);
  EXPECT_FALSE(physics->tap(camera, 60.0f, 16.0f / 9.0f, {0.5f, 0.0f}));  // top edge: over it
}

TEST_F(Events, SameSceneSameStepsSameResult) {
  auto run = [] {
    WorldOptions o;
    o.echoLog = false;
    World w(o);
    w.clock().physicsStepLength = kStep;
    w.subsystem<PhysicsWorld>();
    SceneObject& f = w.create("Floor");
    f.setPosition({0, -0.5f, 0});
    f.add<BoxCollider>().size = {40, 1, 40};
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 20; ++i) {
      SceneObject& b = w.create("Box" + std::to_string(i));
      b.setPosition({(i % 4) * 0.3f, 1.0f + i * 0.6f, (i / 4) * 0.2f});
      b.setEulerAngles({i * 7.0f, i * 13.0f, 0});
      b.add<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
      b.add<RigidBody>();
      boxes.push_back(&b);
    }
    for (int i = 0; i < 200; ++i) w.step(kStep);
    std::vector<float> state;
    for (SceneObject* b : boxes) {
      const glm::vec3 p = b->position();
      state.insert(state.end(), {p.x, p.y, p.z});
    }
    return state;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace dm::test
