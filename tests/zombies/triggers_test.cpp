// The route's far end takes zombies out of play uncounted; an Enemy target goes when a bullet
// object touches it.
#include <gtest/gtest.h>

#include "mission/spawner.h"
#include "progress/keys.h"
#include "tests/support/zombie_scene.h"
#include "zombies/detection.h"
#include "zombies/enemy.h"

namespace dm::test {
namespace {

// The box is 2 deep along z, so zombies starting at z = -30 are well clear of a trigger placed at
// z = -40.
SceneObject& trigger(ZombieScene& s, const char* name, glm::vec3 at) {
  World::Batch batch(s.world());
  SceneObject& o = s.make(name);
  o.setPosition(at);
  auto& box = o.add<BoxCollider>();
  box.isTrigger = true;
  box.size = {4.0f, 4.0f, 2.0f};
  return o;
}

// Kinematic and without gravity, the body stays where the test puts it, so the caller's
// setPosition alone decides what it touches.
SceneObject& mover(ZombieScene& s, const char* name, const char* tag) {
  World::Batch batch(s.world());
  SceneObject& o = s.make(name);
  o.setTag(tag);
  o.add<SphereCollider>().radius = 0.2f;
  auto& body = o.add<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  return o;
}

TEST(Detection, AZombieAtTheFarEndLeavesPlayCountedByTheSpawnerOnly) {
  ZombieScene s;
  SceneObject& end = trigger(s, "RouteEnd", {0.0f, 1.0f, -40.0f});
  end.add<Detection>();
  Spawner& spawner = s.make("Spawner").add<Spawner>();
  SceneObject& z = s.zombie({0.0f, 0.0f, -30.0f});
  SceneObject& other = s.zombie({8.0f, 0.0f, -30.0f});
  spawner.TargetsList = {&z, &other};
  s.aim->allEnemiesList = {&z, &other};
  s.frames(2);
  z.setPosition({0.0f, 0.0f, -40.0f});  // its head, torso and both arm pieces enter together
  s.frames(2);
  EXPECT_FALSE(z.activeSelf());
  EXPECT_TRUE(other.activeSelf());
  EXPECT_EQ(spawner.killed(), 1);
  ASSERT_EQ(spawner.TargetsList.size(), 1u);
  EXPECT_EQ(s.aim->allEnemiesList.at(0).get(), &other);
  EXPECT_EQ(s.key(keys::kTotalKilledZombies), 0);
  EXPECT_EQ(s.key(keys::kCash), 0);
  for (const char* popup : {"headpoints", "bodypoints", "headeffect"}) EXPECT_EQ(s.shown(popup), 0) << popup;

  s.aim->wait = false;  // a barrel holds the aim
  mover(s, "BarrelTrigger", "BarrelTrigger").setPosition({0.0f, 1.0f, -40.0f});
  s.frames(2);
  EXPECT_TRUE(s.aim->wait);
}

TEST(Enemy, GoesOnlyWhenABulletTouchesIt) {
  for (const char* tag : {"Untagged", "Zombie", "bullet"}) {
    SCOPED_TRACE(tag);
    ZombieScene s;
    trigger(s, "Target", {0.0f, 1.0f, 0.0f}).add<Enemy>();
    // One frame with the target alone, before the shot is placed on it.
    s.frames(1);
    mover(s, "Shot", tag).setPosition({0.0f, 1.0f, 0.0f});
    s.frames(2);
    // One comparison covers both outcomes: for "bullet" the target must be gone, for the other two
    // tags it must still be found.
    EXPECT_EQ(s.world().findAny("Target") == nullptr, std::string(tag) == "bullet");
  }
}

}  // namespace
}  // namespace dm::test
