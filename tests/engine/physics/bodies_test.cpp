#include <btBulletDynamicsCommon.h>

#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace dm::test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, ExplosionPushesAwayFromTheLoweredCentreAndFadesWithDistance) {
  physics->setGravity({0, 0, 0});
  struct Case {
    glm::vec3 at;
    float upwards;
    glm::vec3 dir;    // expected direction of the push
    float strength;   // expected fraction of the power
  };
  const std::vector<Case> cases = {
      {{2, 0, 0}, 0.0f, {1, 0, 0}, 0.8f},                         // 2 of 10 away: 1 − 0.2
      {{5, 0, 0}, 5.0f, glm::normalize(glm::vec3(5, 5, 0)), 0.5f},  // lifted by the modifier
      {{0, 0, -7.5f}, 0.0f, {0, 0, -1}, 0.25f},
      {{0, 0, 0}, 0.0f, {0, 1, 0}, 1.0f},                         // at the centre: straight up
      {{12, 0, 0}, 0.0f, {0, 0, 0}, 0.0f},                        // beyond the radius
  };
  std::vector<RigidBody*> bodies;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SceneObject& o = sphere("B" + std::to_string(i), cases[i].at + glm::vec3(0, 100.0f * i, 0), 0.2f);
    RigidBody& b = body(o, false, false);
    b.mass = 2.0f;
    b.setMass(2.0f);
    bodies.push_back(&b);
  }
  const float power = 10.0f;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const glm::vec3 centre(0, 100.0f * i, 0);
    bodies[i]->addExplosionForce(power, centre, 10.0f, cases[i].upwards, ForceMode::Impulse);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // An impulse of power × strength on 2 kg.
    const glm::vec3 want = cases[i].dir * (power * cases[i].strength / 2.0f);
    EXPECT_NEAR(glm::length(bodies[i]->velocity() - want), 0.0f, 1e-4f) << "case " << i;
  }
}

TEST_F(Bodies, DebrisSettlesOnItsOwnTerms) {
  // A plate that grips and asks to sleep soon, beside one with the physics' defaults: both
  // slid along the floor at the same speed, the gripping one stops sooner and sleeps well
  // before the other.
  floor();
  struct Plate {
    RigidBody* body;
    float startX;
  };
  std::vector<Plate> plates;
  for (int i = 0; i < 2; ++i) {
    SceneObject& o = box(i == 0 ? "Grippy" : "Plain", {-10.0f, 0.05f, 4.0f * static_cast<float>(i)}, {0.3f, 0.1f, 0.3f});
    World::Batch batch(*world);  // the settings are read as the body comes into the world
    RigidBody& b = o.add<RigidBody>();
    if (i == 0) {
      b.friction = 4.0f;
      b.restBeforeSleep = 0.2f;
    }
    plates.push_back({&b, 0.0f});
  }
  steps(10);  // settled on the floor
  for (Plate& p : plates) {
    p.startX = p.body->object().position().x;
    p.body->setVelocity({4, 0, 0});
  }
  steps(50);  // a second
  const float grippySlid = plates[0].body->object().position().x - plates[0].startX;
  const float plainSlid = plates[1].body->object().position().x - plates[1].startX;
  EXPECT_LT(grippySlid, 0.5f * plainSlid);
  EXPECT_TRUE(plates[0].body->isSleeping());
  EXPECT_FALSE(plates[1].body->isSleeping());
  steps(150);
  EXPECT_TRUE(plates[1].body->isSleeping());
  // Asleep is not stuck: a push wakes it.
  plates[0].body->setVelocity({0, 2, 0});
  steps(1);
  EXPECT_FALSE(plates[0].body->isSleeping());
}

TEST_F(Bodies, ABodyWithNothingSolidLeftKeepsNothingAwake) {
  // A burst drum: its collider goes off and its body turns kinematic where it stood. A plate
  // lying on that spot still falls asleep, and nothing finds the drum's body in a pair.
  floor();
  SceneObject& drum = box("Drum", {0, 0.5f, 0}, {0.6f, 0.9f, 0.6f});
  RigidBody& drumBody = body(drum, false, false);
  SceneObject& plate = box("Plate", {0, 0.05f, 0}, {0.3f, 0.04f, 0.3f});
  RigidBody* plateBody = nullptr;
  {
    World::Batch batch(*world);
    plateBody = &plate.add<RigidBody>();
    plateBody->restBeforeSleep = 0.2f;
  }
  drum.get<BoxCollider>()->setEnabled(false);
  drumBody.setKinematic(true);
  drum.setPosition({0, 0.05f, 0});  // its origin right on the plate
  steps(60);
  EXPECT_TRUE(plateBody->isSleeping());
  EXPECT_EQ(drumBody.bulletBody()->getBroadphaseHandle()->m_collisionFilterMask, 0);
  // Solid again, it meets the world as before.
  drum.get<BoxCollider>()->setEnabled(true);
  EXPECT_NE(drumBody.bulletBody()->getBroadphaseHandle()->m_collisionFilterMask, 0);
}

TEST_F(Bodies, ForceActsForOneStepAndImpulseAtOnce) {
  physics->setGravity({0, 0, 0});
  SceneObject& a = sphere("A", {0, 0, 0}, 0.2f);
  RigidBody& ab = body(a, false, false);
  SceneObject& b = sphere("B", {10, 0, 0}, 0.2f);
  RigidBody& bb = body(b, false, false);
  a.setEulerAngles({0, 90, 0});  // its forward (-Z) now points along -X
  ab.addRelativeForce({0, 0, -50}, ForceMode::Force);
  bb.addForce({0, 0, 3}, ForceMode::Impulse);
  EXPECT_NEAR(bb.velocity().z, 3.0f, 1e-5f);
  steps(3);
  EXPECT_NEAR(ab.velocity().x, -50.0f * kStep, 1e-4f);  // one step's worth, then no more
  EXPECT_NEAR(ab.velocity().z, 0.0f, 1e-4f);
}

TEST_F(Bodies, SwitchingBetweenKinematicAndDynamic) {
  floor();
  SceneObject& o = box("Barrel", {0, 5, 0}, {1, 1, 1});
  RigidBody& b = body(o, true);
  steps(30);
  EXPECT_FLOAT_EQ(o.position().y, 5.0f);  // kinematic: stays where its object is
  b.addForce({0, 100, 0}, ForceMode::Impulse);  // ignored while kinematic
  b.setKinematic(false);
  EXPECT_EQ(b.velocity(), glm::vec3(0.0f));
  steps(120);
  EXPECT_NEAR(o.position().y, 0.5f, 0.05f);  // fell and rests on the floor
  b.setKinematic(true);
  o.setPosition({0, 3, 0});
  steps(10);
  EXPECT_FLOAT_EQ(o.position().y, 3.0f);
  b.setUseGravity(false);
  b.setKinematic(false);
  steps(10);
  EXPECT_FLOAT_EQ(o.position().y, 3.0f);  // dynamic without gravity floats
  b.setUseGravity(true);
  steps(10);
  EXPECT_LT(o.position().y, 3.0f);
}

TEST_F(Bodies, ColliderOnAChildMovesWithTheBody) {
  floor();
  SceneObject& root = box("Root", {0, 3, 0}, {1, 1, 1});
  body(root);
  SceneObject& head = world->create("Head", &root);
  head.setLocalPosition({0, 1, 0});
  {
    World::Batch batch(*world);
    head.add<SphereCollider>().radius = 0.3f;
  }
  steps(100);
  RayHit hit;
  ASSERT_TRUE(physics->raycast({5, 1.5f, 0}, {-1, 0, 0}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.object, &head);
  EXPECT_EQ(hit.body, root.get<RigidBody>());  // the body it rides on
}

TEST_F(Bodies, FixedJointHoldsTwoBodiesTogetherUntilRemoved) {
  floor();
  SceneObject& a = box("A", {0, 0.5f, 0}, {1, 1, 1});
  body(a, true);
  SceneObject& b = box("B", {0, 2.0f, 0}, {1, 1, 1});
  RigidBody& bb = body(b);
  auto& joint = b.add<FixedJoint>();
  joint.connect(a.get<RigidBody>());
  EXPECT_TRUE(joint.isBuilt());
  steps(60);
  EXPECT_NEAR(b.position().y, 2.0f, 0.05f);  // held up in the air
  world->remove(joint);
  steps(1);
  bb.wakeUp();
  steps(120);
  EXPECT_NEAR(b.position().y, 1.5f, 0.05f);  // fell onto A
}

TEST_F(Bodies, CharacterJointLimitsTheSwing) {
  physics->setGravity({0, -9.81f, 0});
  SceneObject& anchor = box("Anchor", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  body(anchor, true);
  SceneObject& limb = box("Limb", {0.5f, 5, 0}, {1.0f, 0.2f, 0.2f});
  body(limb);
  auto& joint = limb.add<CharacterJoint>();
  joint.anchor = {-0.5f, 0, 0};
  joint.axis = {1, 0, 0};
  joint.swing1Limit = 20;
  joint.swing2Limit = 20;
  joint.connect(anchor.get<RigidBody>());
  ASSERT_TRUE(joint.isBuilt());
  steps(200);
  // Hanging from the anchor, it droops at most about its 20° cone, not straight down.
  const glm::vec3 along = limb.rotation() * glm::vec3(1, 0, 0);
  const float droop = glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
  EXPECT_GT(droop, 5.0f);
  EXPECT_LT(droop, 30.0f);
  EXPECT_NEAR(glm::length(limb.position() - glm::vec3(0, 5, 0)), 0.5f, 0.05f);
}

}  // namespace
}  // namespace dm::test
