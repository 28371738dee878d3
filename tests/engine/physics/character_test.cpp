#include "tests/engine/physics/physics_fixture.h"

namespace dm::test {
namespace {

class Character : public PhysicsTest {
 protected:
  CharacterController& player(glm::vec3 feet, float height = 2.0f) {
    World::Batch batch(*world);
    SceneObject& o = world->create("Player");
    o.setPosition(feet);
    auto& c = o.add<CharacterController>();
    c.radius = 0.4f;
    c.height = height;
    c.center = {0, height * 0.5f, 0};
    return c;
  }
  // Moves once per frame as a game would: `perSecond` × the frame time.
  unsigned walk(CharacterController& c, glm::vec3 perSecond, int frames) {
    unsigned flags = 0;
    for (int i = 0; i < frames; ++i) {
      world->step(kStep);
      flags = c.move(perSecond * kStep);
    }
    return flags;
  }
};

TEST_F(Character, RestsExactlyOnTheFloor) {
  floor();
  CharacterController& c = player({0, 1, 0});
  walk(c, {0, -5, 0}, 60);
  EXPECT_TRUE(c.isGrounded());
  EXPECT_NEAR(c.object().position().y, 0.0f, 1e-3f);  // feet on the floor, not sunk into it
  EXPECT_NEAR(c.velocity().y, 0.0f, 1e-3f);
  // Walking while pressed down: stays on the floor and grounded.
  const unsigned flags = walk(c, {3, -1, 0}, 30);
  EXPECT_TRUE(flags & kCollidedBelow);
  EXPECT_NEAR(c.object().position().y, 0.0f, 1e-3f);
  EXPECT_NEAR(c.object().position().x, 3.0f * 30 * kStep, 0.02f);
  EXPECT_NEAR(c.velocity().x, 3.0f, 0.05f);
}

TEST_F(Character, SlidesAlongAWall) {
  floor();
  box("Wall", {0, 1, -2}, {20, 2, 1});  // face at z = -1.5
  CharacterController& c = player({0, 0, 0});
  // Into the wall at 45°: stops at it and keeps the sideways part.
  const unsigned flags = walk(c, {2, -1, -2}, 50);
  EXPECT_TRUE(flags & kCollidedSides);
  EXPECT_NEAR(c.object().position().z, -1.1f, 0.01f);  // radius 0.4 from the face
  EXPECT_NEAR(c.object().position().x, 2.0f * 50 * kStep, 0.1f);
  EXPECT_TRUE(c.isGrounded());
}

TEST_F(Character, BlockedUnderALowCeilingUntilCrouched) {
  floor();
  box("Beam", {0, 1.75f, -3}, {4, 0.5f, 2});  // underside at 1.5, from z = -2 to -4
  CharacterController& c = player({0, 0, 0});
  walk(c, {0, -1, -3}, 60);
  EXPECT_NEAR(c.object().position().z, -1.6f, 0.02f);  // stopped by the beam's edge
  // Jumping under it is stopped at the beam too.
  c.object().setPosition({5, 0, 0});
  box("Ceiling", {5, 2.5f, 0}, {2, 0.2f, 2});  // underside at 2.4
  const unsigned up = c.move({0, 1, 0});
  EXPECT_TRUE(up & kCollidedAbove);
  EXPECT_NEAR(c.object().position().y, 0.4f, 0.01f);
  // Crouched (as the player does): the capsule is 1 high and passes under the beam.
  c.object().setPosition({0, 0, -1.6f});
  c.setHeight(1.0f);
  c.setCenter({0, 0.5f, 0});
  walk(c, {0, -1, -3}, 60);
  EXPECT_LT(c.object().position().z, -4.0f);
  EXPECT_NEAR(c.object().position().y, 0.0f, 1e-3f);
}

TEST_F(Character, WalksUpAGentleSlopeButNotASteepOne) {
  floor();
  auto ramp = [&](const char* name, float x, float degrees) {
    SceneObject& r = box(name, {x, 0, -5}, {2, 0.2f, 8});
    r.setEulerAngles({degrees, 0, 0});  // rises toward -Z
  };
  ramp("Gentle", 0, 20);
  ramp("Steep", 10, 60);
  CharacterController& gentle = player({0, 0, 0});
  walk(gentle, {0, -2, -3}, 120);
  EXPECT_GT(gentle.object().position().y, 0.5f);
  CharacterController& steep = player({10, 0, 0});
  walk(steep, {0, -2, -3}, 120);
  EXPECT_LT(steep.object().position().y, 0.3f);
}

TEST_F(Character, TriggersSeeTheCapsule) {
  floor();
  SceneObject& ladder = box("Ladder", {0, 1, -3}, {2, 2, 1}, true);
  Journal& seen = record(ladder).journal;
  CharacterController& c = player({0, 0, 0});
  walk(c, {0, -1, -4}, 30);  // into the zone
  walk(c, {0, -1, 4}, 30);   // and back out
  EXPECT_EQ(seen.count("enter:Player"), 1);
  EXPECT_EQ(seen.count("exit:Player"), 1);
}

}  // namespace
}  // namespace dm::test
