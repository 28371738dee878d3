/*
 * Checks the view's pitch and yaw, the aiming helper that sets both, the ammo pickup and the
 * delayed melee blow. Each test builds a small scene, drives it through controls, messages or a
 * moved object, steps frames and then reads the components. Where a component would hand work to a
 * weapon, a small recording subclass takes the call, so the amounts, counts and times can be
 * compared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "packages/weaponkit/ammo_pickup.h"
#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/look_at.h"
#include "packages/weaponkit/melee_attack.h"
#include "packages/weaponkit/melee_ray.h"
#include "packages/weaponkit/player_turn.h"
#include "packages/weaponkit/weapon_carrier.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

using test::SceneTest;

// The kick of 3 comes out as 3 * (1/60) * 20 = 1 degree of pitch in one frame. Looks of 500 either
// way stop at the clamps, 80 up and 70 down.
TEST(CameraLook, RecoilAndLookAddToThePitchWithinTheClamps) {
  struct Case {
    const char* name;
    float recoil;  // "dorecoil" amount sent before the frame
    float lookY;   // degrees of look this frame
    float pitch;   // after the frame
  } cases[] = {
      {"a kick", 3.0f, 0.0f, 3.0f * (1.0f / 60.0f) * 20.0f},
      {"a look up", 0.0f, 12.5f, 12.5f},
      {"past the top", 0.0f, 500.0f, 80.0f},
      {"past the bottom", 0.0f, -500.0f, -70.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTest t;
    SceneObject& recoil = t.make("RecoilCamera");
    CameraLook& look = recoil.add<CameraLook>();
    t.frames(1);
    t.world().controls().setAxis("LookY", c.lookY);
    t.frames(1);  // the look arrives
    // Cleared after a single frame so that the look counts once; the expected pitch is one helping
    // of lookY.
    t.world().controls().setAxis("LookY", 0.0f);
    if (c.recoil != 0.0f) {
      EXPECT_EQ(recoil.send("dorecoil", MessageArg(c.recoil)), 1);
    }
    t.frames(1);
    EXPECT_NEAR(look.rotationX, c.pitch, 1e-4f);
    // Euler angles read back from the object run from 0 to 360, so a pitch of -70 is compared as
    // 290.
    EXPECT_NEAR(recoil.localEulerAngles().x, c.pitch < 0.0f ? c.pitch + 360.0f : c.pitch, 1e-3f);
  }
}

TEST(PlayerTurn, TurnsRightWithTheLookAndTowardTheLadderWhileClimbing) {
  SceneTest t;
  SceneObject& player = t.make("Player");
  PlayerTurn& turn = player.add<PlayerTurn>();
  t.world().controls().setAxis("LookX", 30.0f);
  t.frames(1);
  t.world().controls().setAxis("LookX", 0.0f);
  t.frames(1);
  EXPECT_NEAR(turn.yaw(), -30.0f, 1e-3f) << "a look to the right turns clockwise seen from above";

  turn.climbing = true;
  // Yaw 0 looks along -Z and grows counterclockwise seen from above, so -X lies at 90. From the
  // -30 left by the first half, the player has 120 degrees to turn within the second.
  turn.ladderforward = {-1.0f, 0.0f, 0.0f};  // a heading of 90
  t.world().controls().setAxis("LookX", 30.0f);  // ignored on the ladder
  t.seconds(1.0);
  EXPECT_NEAR(turn.yaw(), 90.0f, 1e-3f);
}

TEST(LookAt, FacesThePointFromTheEyeAndReportsAClamp) {
  SceneTest t;
  SceneObject& player = t.make("Player");
  PlayerTurn& turn = player.add<PlayerTurn>();
  SceneObject& recoil = t.make("RecoilCamera", &player);
  recoil.setLocalPosition({0.0f, 1.5f, 0.0f});
  CameraLook& look = recoil.add<CameraLook>();
  const glm::vec3 eye = recoil.position();
  // The target is 3 to the right and 3 up, which gives a quarter turn clockwise and a pitch of
  // atan(3/3) = 45. The check on forward() then shows that the player's yaw and the child camera's
  // pitch combine into that direction.
  ViewTurn r = lookAtPoint(turn, look, eye, eye + glm::vec3(3.0f, 3.0f, 0.0f));
  EXPECT_NEAR(r.yaw, -90.0f, 1e-3f);
  EXPECT_NEAR(r.pitch, 45.0f, 1e-3f);
  EXPECT_FALSE(r.clamped);
  EXPECT_GT(glm::dot(recoil.forward(), glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f))), 0.9999f);
  // Ten down and only 0.1 across needs a pitch of about -89.4, beyond the lower clamp, so the
  // pitch stops at minimumX and the result says so.
  r = lookAtPoint(turn, look, eye, eye + glm::vec3(0.0f, -10.0f, 0.1f));
  EXPECT_TRUE(r.clamped);
  EXPECT_FLOAT_EQ(r.pitch, look.minimumX);
}

// Records what a pickup hands over, so a test can tell one call from several and no call from a
// call with zero.
class Selector : public WeaponCarrier {
  DM_COMPONENT(Selector)
 public:
  std::vector<std::pair<int, int>> picks;
  int switchSounds = 0;
  int grenades = 0;
  void PickAmmo(int weaponNumber, int amountAmmo) override { picks.emplace_back(weaponNumber, amountAmmo); }
  void PickGrenades(int amount) override { grenades += amount; }
  void playSwithSound() override { ++switchSounds; }
};

// The box lies at the origin and the walker starts 5 units away, outside the trigger, so nothing
// is picked up until walkOver() moves it in. Tests may still change the pickup's fields before
// that.
struct PickupScene : SceneTest {
  SceneObject* box = nullptr;
  SceneObject* walker = nullptr;
  explicit PickupScene(bool withSelector, const char* walkerTag = "Player") {
    // Only the echo is turned off; the lines are still kept, and the test without a selector
    // counts them.
    world().log().setEcho(false);
    World::Batch batch(world());
    box = &make("AmmoBox");
    auto& pickup = box->add<AmmoPickup>();
    pickup.weaponNumber = 3;
    pickup.amountAmmo = 40;
    auto& zone = box->add<BoxCollider>();
    zone.isTrigger = true;
    walker = &make("Walker");
    walker->setTag(walkerTag);
    walker->setPosition({5.0f, 0.0f, 0.0f});
    // A kinematic body stays where the test puts it instead of falling or being pushed off the
    // box.
    walker->add<RigidBody>().isKinematic = true;
    walker->add<SphereCollider>();
    if (withSelector) make("Selector").add<Selector>();
  }
  void walkOver() {
    walker->setPosition({0.0f, 0.0f, 0.0f});
    frames(3);
  }
};

TEST(AmmoPickup, ThePlayerTakesTheRoundsOnceAndThePickupGoes) {
  PickupScene s(true);
  s.walkOver();
  Selector* selector = s.world().findComponent<Selector>();
  // The walker stays on the box for three frames, yet the rounds must be handed over in a single
  // call.
  ASSERT_EQ(selector->picks.size(), 1u);
  EXPECT_EQ(selector->picks[0], std::make_pair(3, 40));
  EXPECT_EQ(selector->switchSounds, 1);
  EXPECT_EQ(s.world().findAny("AmmoBox"), nullptr);
}

TEST(AmmoPickup, AGrenadeCrateHandsGrenadesAndNoRounds) {
  PickupScene s(true);
  AmmoPickup* pickup = s.box->get<AmmoPickup>();
  // With zero rounds PickAmmo must not be called at all; a call with (3, 0) would leave an entry
  // in picks.
  pickup->amountAmmo = 0;
  pickup->amountGrenades = 3;
  s.walkOver();
  Selector* selector = s.world().findComponent<Selector>();
  EXPECT_TRUE(selector->picks.empty());
  EXPECT_EQ(selector->grenades, 3);
  EXPECT_EQ(s.world().findAny("AmmoBox"), nullptr);
}

TEST(AmmoPickup, NoSelectorOrNoPlayerLeavesItLying) {
  {
    // Here a selector is present and only the tag is wrong, so the tag alone must keep the box in
    // place.
    PickupScene s(true, "Zombie");
    s.walkOver();
    EXPECT_TRUE(s.world().findComponent<Selector>()->picks.empty());
    EXPECT_NE(s.world().findAny("AmmoBox"), nullptr);
  }
  PickupScene s(false);
  s.walkOver();
  EXPECT_NE(s.world().findAny("AmmoBox"), nullptr);
  int told = 0;
  for (const LogLine& l : s.world().log().lines()) told += l.text.find("no weapon selector") != std::string::npos;
  EXPECT_EQ(told, 1);
  // Leaving and coming back makes a second entry into the trigger, which would log the message
  // again if it were not held to one.
  s.walker->setPosition({5.0f, 0.0f, 0.0f});
  s.frames(3);
  s.walkOver();
  told = 0;
  for (const LogLine& l : s.world().log().lines()) told += l.text.find("no weapon selector") != std::string::npos;
  EXPECT_EQ(told, 1) << "told once";
}

// Notes the scene time of each ray, so the test can measure the delay as well as count the blows.
class Ray : public MeleeRay {
  DM_COMPONENT(Ray)
 public:
  std::vector<double> swings;
  void fireMelee() override { swings.push_back(clock().sceneTime); }
};

TEST(MeleeAttack, ASwingPlaysThenCastsOneRayAfterItsDelay) {
  SceneTest t;
  SceneObject* knife = nullptr;
  Ray* ray = nullptr;
  {
    World::Batch batch(t.world());
    knife = &t.make("Knife");
    auto& swing = knife->add<AnimationPlayer>();
    swing.clips = {{"slash", 0.6f}, {"stab", 0.5f}};
    knife->add<AudioSource>();
    auto& attack = knife->add<MeleeAttack>();
    attack.attackAnimations = {"slash", "stab"};
    attack.attackSound = {"swish", 0.3f};
    attack.delay = 0.3f;
    SceneObject& firer = t.make("MeleeFirer", knife);
    ray = &firer.add<Ray>();
    attack.rayfirer = &firer;
  }
  t.frames(1);
  const double start = t.world().clock().sceneTime;
  EXPECT_EQ(knife->broadcast("melee"), 1);
  const AnimationPlayer& swing = *knife->get<AnimationPlayer>();
  // Either clip may be chosen for a swing, so the test accepts both.
  EXPECT_TRUE(swing.isPlaying("slash") || swing.isPlaying("stab"));
  ASSERT_FALSE(t.world().audio().history().empty());
  EXPECT_EQ(t.world().audio().history().back().clip.name, "swish");
  t.seconds(0.25);
  EXPECT_TRUE(ray->swings.empty()) << "the blow lands after the delay, not before";
  t.seconds(0.5);
  ASSERT_EQ(ray->swings.size(), 1u);
  // The ray can only go out on a frame, so the time may be off by one and a half frames, 0.025 s.
  EXPECT_NEAR(ray->swings[0] - start, 0.3, 1.5 / 60.0);
}

}  // namespace
}  // namespace dm
