// Colliders riding on a body from the objects below it (a figure's limbs on its root's
// kinematic body): rays, overlaps and triggers still name the limb, follow it as it swings,
// and forget it when it goes.
#include "tests/engine/physics/physics_fixture.h"

namespace dm::test {
namespace {

class Carried : public PhysicsTest {
 protected:
  // A figure at `at`: a kinematic body on the root, a head and an arm as the root's children,
  // a hand on the arm. Every limb is a 0.4 m box on the "Limbs" layer.
  SceneObject& figure(glm::vec3 at) {
    World::Batch batch(*world);
    SceneObject& root = world->create("Figure");
    root.setPosition(at);
    auto& b = root.add<RigidBody>();
    b.isKinematic = true;
    b.useGravity = false;
    limb("Head", root, {0, 1.6f, 0}).setTag("Head");
    SceneObject& arm = limb("Arm", root, {0.6f, 1.2f, 0});
    limb("Hand", arm, {0.4f, 0, 0});
    return root;
  }
  SceneObject& limb(const char* name, SceneObject& parent, glm::vec3 local) {
    SceneObject& o = world->create(name, &parent);
    o.setLocalPosition(local);
    o.setLayer(limbs);
    o.add<BoxCollider>().size = glm::vec3(0.4f);
    return o;
  }
  SceneObject* struck(glm::vec3 from, glm::vec3 dir, LayerMask mask = kAllLayers) {
    RayHit hit;
    return physics->raycast(from, dir, 50, mask, hit) ? hit.object : nullptr;
  }

  const int limbs = layerNamed("Limbs");
};

TEST_F(Carried, RayIntoALimbNamesItsColliderTagAndBody) {
  SceneObject& root = figure({0, 0, -5});
  struct Case {
    const char* limb;
    glm::vec3 from;
  };
  for (const Case& c : {Case{"Head", {0, 1.6f, 0}}, Case{"Arm", {0.6f, 1.2f, 0}}, Case{"Hand", {1.0f, 1.2f, 0}}}) {
    RayHit hit;
    ASSERT_TRUE(physics->raycast(c.from, {0, 0, -1}, 50, kAllLayers, hit)) << c.limb;
    SceneObject& expected = *root.findDescendant(c.limb);
    EXPECT_EQ(hit.object, &expected) << c.limb;
    EXPECT_EQ(hit.collider, expected.get<BoxCollider>()) << c.limb;
    EXPECT_EQ(hit.body, root.get<RigidBody>()) << c.limb;
    EXPECT_NEAR(hit.distance, 4.8f, 1e-3f) << c.limb;
  }
  RayHit head;
  ASSERT_TRUE(physics->raycast({0, 1.6f, 0}, {0, 0, -1}, 50, kAllLayers, head));
  EXPECT_EQ(head.object->tag(), "Head");
  // The limbs' layer is filtered like any other: a mask without it sees through the figure.
  EXPECT_EQ(struck({0, 1.6f, 0}, {0, 0, -1}, kAllLayers & ~layerBit(limbs)), nullptr);
}

TEST_F(Carried, LimbsFollowTheirMovesWithinTheFrame) {
  SceneObject& root = figure({0, 0, -5});
  SceneObject& arm = *root.findChild("Arm");
  SceneObject& hand = *arm.findChild("Hand");
  steps(2);
  // The arm swings up (no step between): the hand goes with it, from the side to overhead.
  arm.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  EXPECT_EQ(struck({1.0f, 1.2f, 0}, {0, 0, -1}), nullptr);
  EXPECT_EQ(struck({0.6f, 1.6f, 0}, {0, 0, -1}), &hand);
  // The whole figure steps aside, and a limb grows.
  root.setPosition({3, 0, -5});
  EXPECT_EQ(struck({0, 1.6f, 0}, {0, 0, -1}), nullptr);
  EXPECT_EQ(struck({3, 1.6f, 0}, {0, 0, -1}), root.findChild("Head"));
  root.findChild("Head")->setLocalScale(glm::vec3(3.0f));
  EXPECT_EQ(struck({3.5f, 1.6f, 0}, {0, 0, -1}), root.findChild("Head"));
  // A limb switched off mid-frame is gone from rays at once, and the others keep their names.
  root.findChild("Head")->setActive(false);
  EXPECT_EQ(struck({3, 1.6f, 0}, {0, 0, -1}), nullptr);
  EXPECT_EQ(struck({3.7f, 1.6f, 0}, {0, 0, -1}), &hand);
  EXPECT_EQ(struck({3.7f, 1.2f, 0}, {0, 0, -1}), &arm);
  root.findChild("Head")->setActive(true);
  EXPECT_EQ(struck({3, 1.6f, 0}, {0, 0, -1}), root.findChild("Head"));
  // Without the body the limbs stand alone, still where their objects are.
  root.get<RigidBody>()->setEnabled(false);
  RayHit hit;
  ASSERT_TRUE(physics->raycast({3.7f, 1.2f, 0}, {0, 0, -1}, 50, kAllLayers, hit));
  EXPECT_EQ(hit.object, &arm);
  EXPECT_EQ(hit.body, nullptr);
}

TEST_F(Carried, SphereOverlapNamesEachLimbOnceInCreationOrder) {
  SceneObject& root = figure({0, 0, -5});
  std::vector<Collider*> found;
  physics->overlapSphere({0.3f, 1.4f, -5}, 0.35f, kAllLayers, found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], root.findChild("Head")->get<BoxCollider>());
  EXPECT_EQ(found[1], root.findChild("Arm")->get<BoxCollider>());
}

TEST_F(Carried, LimbsOutliveTheirBodyButNotTheirFigure) {
  // The body goes and the figure stays: its limbs stand on their own and are still found.
  SceneObject& root = figure({0, 0, -5});
  world->remove(*root.get<RigidBody>());
  world->step(kStep);
  std::vector<Collider*> found;
  physics->overlapSphere({0, 1.6f, -5}, 0.3f, kAllLayers, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], root.findChild("Head")->get<BoxCollider>());
  EXPECT_EQ(struck({0, 1.6f, 0}, {0, 0, -1}), root.findChild("Head"));

  // A whole figure going, body and limbs at once, leaves nothing behind for a query to meet.
  SceneObject& other = figure({0, 0, -10});
  const std::size_t before = physics->colliders().size();
  world->remove(other);
  world->step(kStep);
  EXPECT_EQ(physics->colliders().size(), before - 3);
  physics->overlapSphere({0, 1.4f, -10}, 2.0f, kAllLayers, found);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(struck({0, 1.6f, -7}, {0, 0, -1}), nullptr);
}

TEST_F(Carried, ATriggerHearsTheLimbThatTouchesIt) {
  SceneObject& zone = box("Zone", {1.3f, 1.2f, -5}, {0.5f, 0.5f, 0.5f}, true);
  Journal& heard = record(zone).journal;
  SceneObject& root = figure({0, 0, -5});
  SceneObject& arm = *root.findChild("Arm");
  Journal& felt = record(*arm.findChild("Hand")).journal;
  steps(2);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"enter:Hand", "stay:Hand"}));
  EXPECT_EQ(felt.count("enter:Zone"), 1);
  // Lifting the arm takes the hand out, though the figure stands still.
  arm.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  steps(1);
  EXPECT_EQ(heard.events.back(), "exit:Hand");
  EXPECT_EQ(felt.events.back(), "exit:Zone");
  // Back in; then the hand is switched off while inside: the zone hears it leave at once.
  arm.setLocalRotation(glm::quat(1, 0, 0, 0));
  steps(1);
  EXPECT_EQ(heard.events.back(), "enter:Hand");
  arm.findChild("Hand")->setActive(false);
  EXPECT_EQ(heard.events.back(), "exit:Hand");
  // Layers that do not meet raise nothing, either way round.
  physics->setLayersCollide(limbs, zone.layer(), false);
  arm.findChild("Hand")->setActive(true);
  steps(2);
  EXPECT_EQ(heard.count("enter:Hand"), 2);
  EXPECT_EQ(felt.count("enter:Zone"), 2);
}

}  // namespace
}  // namespace dm::test
