// A small physics world for tests: boxes, spheres, capsules and triggers made in one line,
// stepped one physics step per frame, and a recording component that checks the trigger
// contract (enter, then stays, then one exit, per other collider) in every callback.
#pragma once

#include <functional>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm::test {

// What a recorder saw; owned by the test, so it outlives a recorder whose object is removed.
struct Journal {
  std::vector<std::string> events;  // "enter:Other", "stay:Other", "exit:Other", "contact:Other", "tap"
  std::map<std::uint64_t, bool> inside;
  std::vector<Contact> contacts;
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

class EventRecorder : public Component {
  DM_COMPONENT(EventRecorder)
 public:
  explicit EventRecorder(Journal& j) : journal(j), events(j.events), inside(j.inside), contacts(j.contacts) {}
  Journal& journal;
  std::vector<std::string>& events;
  std::map<std::uint64_t, bool>& inside;
  std::vector<Contact>& contacts;

  void onTriggerEnter(Collider& other) override {
    EXPECT_FALSE(inside[other.order()]) << object().name() << " entered " << other.object().name() << " twice";
    inside[other.order()] = true;
    events.push_back("enter:" + other.object().name());
    if (onEnter) onEnter(other);
  }
  void onTriggerStay(Collider& other) override {
    EXPECT_TRUE(inside[other.order()]) << object().name() << " stays in " << other.object().name() << " without entering";
    events.push_back("stay:" + other.object().name());
  }
  void onTriggerExit(Collider& other) override {
    EXPECT_TRUE(inside[other.order()]) << object().name() << " left " << other.object().name() << " without entering";
    inside[other.order()] = false;
    events.push_back("exit:" + other.object().name());
  }
  void onContact(const Contact& c) override {
    events.push_back("contact:" + c.object->name());
    contacts.push_back(c);
    if (onContactDo) onContactDo(c);
  }
  void onTap() override { events.push_back("tap"); }

  int count(const std::string& e) const { return journal.count(e); }

  std::function<void(Collider&)> onEnter;
  std::function<void(const Contact&)> onContactDo;
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PhysicsTest() {
    WorldOptions o;
    o.echoLog = false;
    world = std::make_unique<World>(o);
    world->clock().physicsStepLength = kStep;
    physics = &world->subsystem<PhysicsWorld>();
  }

  // Each helper is one build batch: the components' moments run after their fields are set.
  SceneObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    World::Batch batch(*world);
    SceneObject& o = world->create(name);
    o.setPosition(pos);
    auto& c = o.add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  SceneObject& sphere(const std::string& name, glm::vec3 pos, float radius, bool trigger = false) {
    World::Batch batch(*world);
    SceneObject& o = world->create(name);
    o.setPosition(pos);
    auto& c = o.add<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return o;
  }
  RigidBody& body(SceneObject& o, bool kinematic = false, bool gravity = true) {
    World::Batch batch(*world);
    auto& b = o.add<RigidBody>();
    b.isKinematic = kinematic;
    b.useGravity = gravity;
    return b;
  }
  SceneObject& floor(float y = 0.0f) { return box("Floor", {0, y - 0.5f, 0}, {40, 1, 40}); }
  // A recorder on `o` whose journal the test keeps.
  EventRecorder& record(SceneObject& o) { return o.add<EventRecorder>(journals.emplace_back()); }
  // One physics step per frame.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step(kStep);
  }

  std::deque<Journal> journals;  // declared first: outlives the world and its recorders
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
};

}  // namespace dm::test
