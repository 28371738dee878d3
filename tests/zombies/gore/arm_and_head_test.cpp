/*
 * Shoots the arm and head regions of a test zombie and checks what comes loose, what is hidden and
 * what happens to game time. Each fixture's build() adds its bones, hidden pieces and handlers
 * under the shared root. A test then steps a frame, lowers a region's health so that one hit is
 * fatal, and shoots it. Some results are checked at once, others only after more frames, because
 * the burst and the removal of components come later. The head tests also follow the world's clock
 * through the slow-down and back to full speed.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "tests/zombies/gore/gore_fixture.h"
#include "zombies/gore/head_handler.h"
#include "engine/media/player_settings.h"
#include "zombies/gore/show_blood.h"

namespace dm::test {
namespace {

// An arm: the elbow and palm regions with their bones and their hidden loose pieces.
class ArmTest : public GoreTest {
 protected:
  // Null until build() runs, so each test calls it before touching these. They point at objects
  // that belong to the world.
  ElbowHandler* elbow = nullptr;
  PalmHandler* palm = nullptr;
  SceneObject* forearmPiece = nullptr;
  SceneObject* palmPiece = nullptr;
  SceneObject* palmSkin = nullptr;
  SceneObject* armSkin = nullptr;

  // Makes a hidden loose piece with a collider and a body. Callers park it away from the bones, at
  // x = 5 or 6, so that finding it at a bone later proves the release moved it.
  SceneObject& piece(const std::string& name, const glm::vec3& at) {
    SceneObject& o = world.create(name, root);
    o.setPosition(at);
    o.add<BoxCollider>().size = glm::vec3(0.1f);
    o.add<RigidBody>();
    o.setActive(false);
    return o;
  }

  void build() {
    World::Batch batch(world);
    SceneObject& elbowBone = world.create("ElbowBone", root);
    elbowBone.setPosition({0.4f, 1.3f, 0});
    SceneObject& palmBone = world.create("PalmBone", root);
    palmBone.setPosition({0.4f, 0.9f, 0});
    forearmPiece = &piece("ForearmPiece", {5, 0, 0});
    palmPiece = &piece("PalmPiece", {6, 0, 0});
    armSkin = &world.create("ArmSkin", root);
    palmSkin = &world.create("PalmSkin", root);

    // The palm is built before the elbow because the elbow keeps a pointer to its handler.
    palm = &region<PalmHandler>("Palm");
    palm->object().add<BoxCollider>();
    palm->object().add<RigidBody>().setKinematic(true);
    palm->palmLimb = &palmBone;
    palm->palmPhys = palmPiece;
    palm->skinsToHide = {palmSkin};

    // The elbow gets the palm's piece, skin and handler as well as its own, since losing the elbow
    // can take the palm with it.
    elbow = &region<ElbowHandler>("Elbow");
    elbow->elbowLimb = &elbowBone;
    elbow->elbowPhys = forearmPiece;
    elbow->palmPhys = palmPiece;
    elbow->skinsToHide = {armSkin, palmSkin};
    elbow->palmHandler = palm;
  }
};

TEST_F(ArmTest, AFatalElbowTakesAnAttachedPalmAlongAndJoinsIt) {
  build();
  scene.frames(1);
  elbow->health = 1;  // the next hit severs
  shoot(*elbow, 0.0f, 0.0f);
  EXPECT_TRUE(forearmPiece->activeSelf());
  EXPECT_TRUE(palmPiece->activeSelf());
  // The piece was parked at x = 5, so this position can only come from the elbow bone.
  EXPECT_NEAR(glm::distance(forearmPiece->position(), glm::vec3(0.4f, 1.3f, 0)), 0.0f, 1e-5f);
  // The palm sits beside the loose forearm, turned back to front.
  EXPECT_NEAR(glm::distance(palmPiece->position(), forearmPiece->position() - forearmPiece->right() * 0.25f), 0.0f,
              1e-4f);
  EXPECT_NEAR(glm::dot(palmPiece->forward(), -forearmPiece->forward()), 1.0f, 1e-4f);
  // The joint is made on the forearm by the release; build() adds none.
  const FixedJoint* joint = forearmPiece->get<FixedJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody.get(), palmPiece->get<RigidBody>());
  EXPECT_FALSE(armSkin->activeSelf());
  EXPECT_FALSE(palmSkin->activeSelf());
  // The palm region let go without a hit of its own, and is no longer there to be struck.
  EXPECT_EQ(palm->health, 5);
  // The palm's collider and body are looked up a frame after the hit, once their removal has gone
  // through.
  scene.frames(1);
  EXPECT_EQ(palm->object().get<Collider>(), nullptr);
  EXPECT_EQ(palm->object().get<RigidBody>(), nullptr);
}

TEST_F(ArmTest, AFatalElbowAfterThePalmCameOffReleasesOnlyTheForearm) {
  build();
  scene.frames(1);
  palm->health = 1;
  shoot(*palm, 0.0f, 0.0f);  // the palm goes first, spinning
  ASSERT_TRUE(palmPiece->activeSelf());
  EXPECT_NEAR(glm::distance(palmPiece->position(), glm::vec3(0.4f, 0.9f, 0)), 0.0f, 1e-5f);
  // Two frames let the loose palm move away from its bone, so a second release would show as a
  // jump back.
  scene.frames(2);
  const glm::vec3 palmAt = palmPiece->position();
  elbow->health = 1;
  shoot(*elbow, 0.0f, 0.0f);
  EXPECT_TRUE(forearmPiece->activeSelf());
  EXPECT_EQ(forearmPiece->get<FixedJoint>(), nullptr);
  // No frame runs between the two readings, so physics cannot move the palm and an exact match is
  // fair.
  EXPECT_EQ(palmPiece->position(), palmAt);
}

TEST_F(ArmTest, ForearmReleaseJoinsThePalmToTheBody) {
  build();
  SceneObject& chest = world.create("Chest", root);
  RigidBody& chestBody = chest.add<RigidBody>();
  chestBody.setKinematic(true);
  chest.add<BoxCollider>();
  // The hinge is on the palm piece beforehand; the release only has to point it at the chest's
  // body.
  CharacterJoint& hinge = palmPiece->add<CharacterJoint>();
  ForearmHandler& forearm = region<ForearmHandler>("Forearm");
  forearm.palmLimb = palm->palmLimb;
  forearm.palmPhys = palmPiece;
  forearm.skinsToHide = {armSkin};
  forearm.bodyToAttachPalm = &chestBody;
  scene.frames(1);
  // Four hits damage the forearm without severing it, so the palm piece stays hidden. The fifth
  // releases it.
  for (int hit = 1; hit <= 4; ++hit) shoot(forearm, 0.0f, 0.0f);
  EXPECT_FALSE(palmPiece->activeSelf());
  EXPECT_FALSE(armSkin->activeSelf());  // damaged: its first skin hidden
  shoot(forearm, 0.0f, 0.0f);
  EXPECT_TRUE(palmPiece->activeSelf());
  EXPECT_EQ(hinge.connectedBody.get(), &chestBody);
}

class HeadTest : public GoreTest {
 protected:
  HeadHandler* head = nullptr;
  SceneObject* parts = nullptr;
  std::vector<RigidBody*> fragments;
  RigidBody* torsoBody = nullptr;

  // Builds a head that the next hit bursts, with three fragments under a hidden parent and a torso
  // body to stand for the ragdoll. Each call appends to `fragments`, so call it once a test.
  void build() {
    World::Batch batch(world);
    head = &region<HeadHandler>("Head");
    head->object().setPosition({0, 1.7f, 0});
    head->object().add<SphereCollider>().radius = 0.12f;
    head->object().add<RigidBody>().setKinematic(true);
    SceneObject& torso = world.create("TorsoBone", root);
    torso.add<BoxCollider>();
    torsoBody = &torso.add<RigidBody>();
    // Kinematic at first, so that finding it free after the fatal hit shows the ragdoll was let
    // go.
    torsoBody->setKinematic(true);
    parts = &world.create("HeadParts", root);
    for (int i = 0; i < 3; ++i) {
      SceneObject& f = world.create("Fragment" + std::to_string(i), parts);
      // Spreads the fragments along x at -0.05, 0 and 0.05.
      f.setLocalPosition({0.05f * (i - 1), 0, 0});
      f.add<SphereCollider>().radius = 0.03f;
      fragments.push_back(&f.add<RigidBody>());
    }
    parts->setActive(false);
    SceneObject& centre = world.create("ExplosionCenter", &head->object());
    // The centre is a child of the head at y = 1.7, which puts it at 1.65.
    centre.setLocalPosition({0, -0.05f, 0});
    head->headParts = parts;
    head->explosionCenter = &centre;
    head->bloodSFX = "trail";
    head->health = 1;
  }
};

TEST_F(HeadTest, AFatalHeadBurstsFallsAndSlowsTheGameInRealTime) {
  build();
  scene.frames(1);
  shoot(*head, 0.0f, 0.7f);
  EXPECT_FALSE(parts->activeSelf());  // the burst waits for the next physics step
  scene.frames(4);
  EXPECT_TRUE(parts->activeSelf());
  EXPECT_TRUE(head->slowMotionRunning());
  // Three trails, to match the three fragments.
  EXPECT_EQ(spawned["trail"], 3);
  for (RigidBody* f : fragments) EXPECT_GT(glm::length(f->velocity()), 0.1f);
  EXPECT_FALSE(torsoBody->kinematicNow());  // the ragdoll

  // The slow-down closes a fifth of the way to 0.01 every 0.02 real seconds until 0.012.
  float expectLow = 1.0f;
  while (expectLow > 0.012f) expectLow = slowDownStep(expectLow);
  // By the rule above the scale goes 1, 0.802, 0.6436 and so on, passing 0.012 after 28 steps, or
  // 0.56 real seconds, at about 0.0119.
  float lowest = 1.0f;
  // The 600-frame limit ends the loop if the curve never finishes; the check after it then fails
  // instead of the test hanging.
  for (int i = 0; i < 600 && head->slowMotionRunning(); ++i) {
    scene.frames(1);
    lowest = std::min(lowest, world.time().running());
    // The physics step shrinks with the time scale: at half speed it is 0.01 s. Physics therefore
    // keeps its rate in real time while the game slows.
    EXPECT_NEAR(world.clock().physicsStepLength, world.time().running() * 0.02f, 1e-6f);
  }
  EXPECT_FALSE(head->slowMotionRunning());
  EXPECT_NEAR(lowest, expectLow, 1e-6f);
  EXPECT_EQ(world.time().running(), 1.0f);
  EXPECT_EQ(world.clock().physicsStepLength, 0.02f);
}

TEST_F(HeadTest, APauseOverTheCurveStaysAPauseAndTheCurveStillEndsAtOne) {
  build();
  scene.frames(1);
  shoot(*head, 0.0f, 0.7f);
  scene.frames(10);
  // running() is the scale without holds, while timeScale() includes them. Under the pause the
  // first keeps following the curve and the second stays at 0.
  const float atPause = world.time().running();
  ASSERT_LT(atPause, 1.0f);
  world.time().hold("pause");
  // The slow-down runs on in real time under the pause, which it never lifts.
  for (int i = 0; i < 120; ++i) {
    scene.frames(1);
    ASSERT_EQ(world.timeScale(), 0.0f);
  }
  EXPECT_LT(world.time().running(), atPause);
  EXPECT_TRUE(head->slowMotionRunning());  // waiting out its game-time hold
  world.time().release("pause");
  scene.frames(1);
  // Resuming carries on the curve rather than jumping to full speed.
  EXPECT_LT(world.timeScale(), 0.2f);
  // Six real seconds leave room for the hold and the climb back to full speed.
  scene.seconds(6.0);
  EXPECT_FALSE(head->slowMotionRunning());
  EXPECT_EQ(world.time().running(), 1.0f);
  EXPECT_EQ(world.clock().physicsStepLength, 0.02f);
}

TEST_F(HeadTest, AZombieRemovedMidCurveLeavesTimeAsItFoundIt) {
  build();
  scene.frames(1);
  shoot(*head, 0.0f, 0.7f);
  scene.frames(20);
  // Makes sure the slow-down is well under way; at full speed the checks below would pass without
  // anything being restored.
  ASSERT_LT(world.time().running(), 0.5f);
  world.remove(*root);
  scene.frames(1);
  EXPECT_EQ(world.time().running(), 1.0f);
  EXPECT_EQ(world.clock().physicsStepLength, 0.02f);
}

TEST(ShowBlood, TheOverlayGoesAQuarterSecondOfGameTimeAfterEachBlow) {
  SceneTest scene(0.05f);
  SceneObject& overlay = scene.make("BloodOverlay");
  overlay.add<ShowBlood>();
  // The second round shows that the quarter second is counted afresh each time the overlay is
  // shown.
  for (int blow = 0; blow < 2; ++blow) {
    overlay.setActive(true);
    scene.frames(4);  // 0.2 s
    EXPECT_TRUE(overlay.activeSelf()) << "blow " << blow;
    scene.frames(2);  // 0.3 s
    EXPECT_FALSE(overlay.activeSelf()) << "blow " << blow;
  }
  // Under a pause it stays up.
  overlay.setActive(true);
  scene.world().time().hold("pause");
  // Twenty frames are a full real second, four times the overlay's life, but game time stands
  // still.
  scene.frames(20);
  EXPECT_TRUE(overlay.activeSelf());
}

}  // namespace
}  // namespace dm::test

namespace dm::test {
namespace {

// Reduced gore still paints holes and spawns an effect but leaves the forearm on, showing the
// wounded skin instead. Off drops the holes and effects too.
TEST_F(ArmTest, TheGoreSettingDecidesWhatASeveringHitShows) {
  struct Case {
    GoreLevel gore;
    bool forearmOff;  // the loose forearm came away
    bool woundShown;  // the wounded skin is left in its place
    int holes;
    int effects;
  };
  const Case cases[] = {
      {GoreLevel::On, true, false, 2, 1},
      {GoreLevel::Reduced, false, true, 2, 1},
      {GoreLevel::Off, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh zombie in the same world each round
    build();
    PlayerOptions options = world.settings().get();
    options.gore = c.gore;
    world.settings().change(options);
    SceneObject& wound = world.create("Wound", root);
    wound.setActive(false);
    elbow->damagedArm = &wound;
    scene.frames(1);
    // The world carries over from round to round, so holes and effects are compared as differences
    // from the counts before the shot.
    const int holesBefore = painter->holesPainted;
    // Either spurt template may be the one spawned, so the two counts are added together.
    const int effectsBefore = spawned["spurtA"] + spawned["spurtB"];
    elbow->health = 1;
    shoot(*elbow, 0.0f, 0.0f);
    EXPECT_EQ(forearmPiece->activeSelf(), c.forearmOff) << static_cast<int>(c.gore);
    EXPECT_EQ(wound.activeSelf(), c.woundShown) << static_cast<int>(c.gore);
    EXPECT_EQ(painter->holesPainted - holesBefore, c.holes) << static_cast<int>(c.gore);
    EXPECT_EQ(spawned["spurtA"] + spawned["spurtB"] - effectsBefore, c.effects) << static_cast<int>(c.gore);
    EXPECT_FALSE(sound->lastClip().empty());  // the flesh is heard at every setting
  }
}

}  // namespace
}  // namespace dm::test
