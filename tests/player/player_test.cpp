/*
 * Drives a player through simulated controls and checks walking, jumping, crouching, falling,
 * damage, death and ladder climbing. The tests build a fresh PlayerScene, whose build() runs
 * frames until the capsule stands, then set controls or call damage methods, advance frames and
 * read the result from the controller, the health bridge, the capsule or the world. Hit points on
 * the controller and the percentage on the health bridge are separate counts: a blow through the
 * bridge lowers both, while a fall lowers only the hit points. Many tests set regen to zero,
 * because regeneration would otherwise change the hit points while frames run.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "mission/game_play.h"
#include "player/head_bob.h"
#include "packages/weaponkit/ladder_zone.h"
#include "packages/weaponkit/weapon_carrier.h"
#include "packages/zombieai/ai_agent.h"
#include "tests/player/player_fixture.h"

namespace dm {
namespace {

using test::PlayerScene;

// --- Walking ---------------------------------------------------------------------------------

struct StickCase {
  const char* name;
  float h, v;
  glm::vec3 direction;  // the way the player is moved, facing -Z; zero: not at all
};

// Any push that counts gives full walking speed, however slight: 0.1 forward moves as fast as 1.0.
// Pulling back adds nothing, so -0.3 sideways with -1.0 back becomes a plain step to the left at
// full speed.
TEST(PlayerWalk, TheStickGivesAUnitDirectionAtTheChosenSpeed) {
  const StickCase cases[] = {
      {"pulled back", 0.0f, -1.0f, {0.0f, 0.0f, 0.0f}},
      {"a slight push forward", 0.0f, 0.1f, {0.0f, 0.0f, -1.0f}},
      {"full forward", 0.0f, 1.0f, {0.0f, 0.0f, -1.0f}},
      {"right", 1.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
      {"left, pulling back", -0.3f, -1.0f, {-1.0f, 0.0f, 0.0f}},
      {"forward and right", 0.4f, 0.4f, glm::normalize(glm::vec3{1.0f, 0.0f, -1.0f})},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerScene s;
    s.build();
    const glm::vec3 start = s.player->position();
    s.axis("Horizontal", c.h);
    s.axis("Vertical", c.v);
    s.seconds(0.5);
    const glm::vec3 moved = s.player->position() - start;
    // A zero vector cannot be normalised, so the case without movement is checked by distance
    // alone and leaves the loop before the direction checks.
    if (glm::length(c.direction) == 0.0f) {
      EXPECT_LT(glm::length(glm::vec3(moved.x, 0.0f, moved.z)), 1e-4f);
      continue;
    }
    EXPECT_NEAR(glm::length(s.flatMove()), s.pc->normalspeed, 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(s.flatMove()), c.direction), 0.9999f);
    // Half a second at walking speed should cover half of normalspeed in metres; the 0.1 m leaves
    // room for the start of the movement.
    EXPECT_NEAR(glm::length(glm::vec3(moved.x, 0.0f, moved.z)), s.pc->normalspeed * 0.5f, 0.1f);
  }
}

TEST(PlayerWalk, WalkingFollowsTheCameraHeading) {
  PlayerScene s;
  s.build();
  s.turn->setYaw(90.0f);  // facing -X
  s.axis("Vertical", 1.0f);
  s.frames(2);
  EXPECT_GT(glm::dot(glm::normalize(s.flatMove()), glm::vec3(-1.0f, 0.0f, 0.0f)), 0.9999f);
}

// Holding Fire2 is not enough to run: strafing stays at normalspeed and a crouched player stays at
// crouchspeed. The crouch is made and confirmed before Fire2 is held, so the third case does not
// depend on which control is handled first.
TEST(PlayerWalk, RunningNeedsFire2AForwardSpeedAndStandingUp) {
  struct Case {
    const char* name;
    float h, v;
    bool crouched;
    bool runs;
  } cases[] = {
      {"forward", 0.0f, 1.0f, false, true},
      {"strafing only", 1.0f, 0.0f, false, false},
      {"crouched", 0.0f, 1.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerScene s;
    s.build();
    if (c.crouched) {
      s.press("Crouch");
      s.frames(2);
      ASSERT_TRUE(s.pc->crouching());
    }
    s.hold("Fire2");
    s.axis("Horizontal", c.h);
    s.axis("Vertical", c.v);
    s.frames(1);
    EXPECT_FALSE(s.pc->running) << "from standstill the first frame walks";
    // Running is not picked up in the first frame, so the lasting state is read only after 30
    // more.
    s.frames(30);
    EXPECT_EQ(s.pc->running, c.runs);
    EXPECT_EQ(s.pc->speed(), c.runs ? s.pc->runspeed : c.crouched ? s.pc->crouchspeed : s.pc->normalspeed);
  }
}

TEST(PlayerWalk, RespondstoInputOffHoldsTheFeetButNotTheFall) {
  PlayerScene s;
  // The flag is cleared through tune, before the player's set-up. The player starts 3 m up and
  // build() runs frames until it lands, so the fall itself already happens with input switched
  // off.
  s.build({0.0f, 3.0f, 0.0f}, [](playercontroller& p) { p.respondstoInput = false; });
  s.axis("Vertical", 1.0f);
  s.frames(20);
  EXPECT_EQ(s.flatMove(), glm::vec3(0.0f));
  EXPECT_NEAR(s.player->position().y, 0.0f, 0.02f) << "gravity still works";
}

// The bob only lowers the head: over 90 frames of walking the lowest point must lie at least half
// an amplitude below rest, but no more than one full amplitude. Once the stick is let go, the head
// has three seconds to come back to within a millimetre.
TEST(PlayerWalk, TheHeadDipsWithTheStepsAndRestsStandingStill) {
  PlayerScene s;
  s.build();
  SceneObject& head = *s.world().findAny("head");
  HeadBob& bob = head.add<HeadBob>();
  s.frames(1);
  const float rest = head.localPosition().y;
  s.axis("Vertical", 1.0f);
  float lowest = rest;
  for (int i = 0; i < 90; ++i) {
    s.frames(1);
    lowest = std::min(lowest, head.localPosition().y);
  }
  EXPECT_LT(lowest, rest - bob.amplitude * 0.5f);
  EXPECT_GE(lowest, rest - bob.amplitude - 1e-5f);
  s.axis("Vertical", 0.0f);
  s.seconds(3.0);
  EXPECT_NEAR(head.localPosition().y, rest, 1e-3f);
}

// --- Jumping and crouching -------------------------------------------------------------------

TEST(PlayerJump, AJumpWaitsTheIntervalAfterTheLastAirborneFrame) {
  // Jump stays held for the whole run, so the second take-off comes as early as the controller
  // allows. The loop compares each frame's grounded state with the one before and records the time
  // of each change.
  PlayerScene s;
  s.build({}, [](playercontroller& p) { p.jumpHeight = 6.0f; });
  s.untilJumpAllowed();
  s.hold("Jump");
  std::vector<double> takeOffs, landings;
  bool wasGrounded = true;
  for (int i = 0; i < 60 * 6; ++i) {
    s.frames(1);
    const bool grounded = s.capsule->isGrounded();
    if (wasGrounded && !grounded) takeOffs.push_back(s.now());
    if (!wasGrounded && grounded) landings.push_back(s.now());
    wasGrounded = grounded;
  }
  ASSERT_GE(takeOffs.size(), 2u);
  ASSERT_GE(landings.size(), 1u);
  const double frame = s.frameTime();
  // The last airborne frame is the one before the landing.
  const double gap = takeOffs[1] - (landings[0] - frame);
  EXPECT_GE(gap, s.pc->jumpinterval);
  EXPECT_LE(gap, s.pc->jumpinterval + 3.0 * frame);
}

struct CrouchCase {
  const char* name;
  bool ceiling;      // a low ceiling (2.1 m) over the player once it is crouched or standing
  bool startCrouched;
  const char* action;  // "crouch" presses Crouch, "jump" jumps
  bool crouchedAfter;
};

// A low ceiling blocks the change in both directions: a standing player does not crouch and a
// crouched one does not stand. A jump also stands the player up when there is room; under the
// ceiling the player leaves the ground but stays crouched.
TEST(PlayerCrouch, TheOverheadRayDecidesEveryToggle) {
  const CrouchCase cases[] = {
      {"crouch in the open", false, false, "crouch", true},
      {"stand in the open", false, true, "crouch", false},
      {"crouch under a low ceiling", true, false, "crouch", false},
      {"stand under a low ceiling", true, true, "crouch", true},
      {"jump up in the open", false, true, "jump", false},
      {"jump under a low ceiling", true, true, "jump", true},
  };
  for (const CrouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerScene s;
    s.build({}, [](playercontroller& p) { p.jumpHeight = 3.0f; });
    // Waiting here, before any crouch or ceiling, lets the jump cases take off within the two
    // frames they are given.
    s.untilJumpAllowed();
    if (c.startCrouched) {
      s.press("Crouch");
      s.frames(2);
      ASSERT_TRUE(s.pc->crouching());
      EXPECT_FLOAT_EQ(s.capsule->height, s.pc->crouchHeight);
    }
    // Added after the starting crouch, because with the ceiling in place that crouch would be
    // refused. The underside is at 2.35 - 0.25 = 2.1 m.
    if (c.ceiling) s.solid("Ceiling", {0.0f, 2.1f + 0.25f, 0.0f}, {4.0f, 0.5f, 4.0f});
    if (std::string(c.action) == "crouch") {
      s.press("Crouch");
      s.frames(2);
    } else {
      s.hold("Jump");
      s.frames(2);
      s.release("Jump");
      EXPECT_GT(s.pc->moveDirection().y, 0.0f) << "the jump itself is never refused by the ceiling";
      s.seconds(1.0);
    }
    EXPECT_EQ(s.pc->crouching(), c.crouchedAfter);
    EXPECT_FLOAT_EQ(s.capsule->height, c.crouchedAfter ? s.pc->crouchHeight : s.pc->normalHeight);
    // Crouching also switches off running and climbing, and standing up gives both back.
    EXPECT_EQ(s.pc->canrun, !c.crouchedAfter);
    EXPECT_EQ(s.pc->canclimb, !c.crouchedAfter);
  }
}

// --- Falling, damage, death ------------------------------------------------------------------

TEST(PlayerFall, OnlyAirTimePastTheThresholdHurtsAndOnlyTheController) {
  struct Case {
    float height;  // metres: 62.5 m under a gravity of 20 is 2.5 s of fall
    float lost;
  } cases[] = {{62.5f, 50.0f}, {30.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    PlayerScene s;
    s.build({0.0f, c.height, 0.0f}, [](playercontroller& p) {
      p.falldamage = 10.0f;
      p.falltreshold = 2.0f;
      p.regen = 0.0f;
    });
    // Two frames either way: the fall starts and ends between frames.
    EXPECT_NEAR(1000.0f - s.pc->hitpoints, c.lost, 10.0f * 2.0f * 2.0f * s.frameTime());
    if (c.lost > 0.0f) {
      EXPECT_GT(1000.0f - s.pc->hitpoints, 0.0f);
    }
    EXPECT_EQ(s.health->CurrentHealth, 100);
  }
}

// Health is not held at zero: 1 less 5 shows -4, and one more blow shows -5. No frame runs between
// the blows and the checks, so regeneration cannot disturb the 995 hit points left from 1000.
TEST(PlayerHealth, BlowsPastZeroShowANegativePercentAndRaiseDeathEachTime) {
  PlayerScene s;
  s.build();
  int damaged = 0, died = 0;
  s.health->DamageEvent.add([&] { ++damaged; });
  s.health->DeathEvent.add([&] { ++died; });
  s.health->CurrentHealth = 1;
  s.health->DamagePlayer(5);
  EXPECT_EQ(s.healthText->text, "-4 %");
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(died, 1);
  EXPECT_FLOAT_EQ(s.pc->hitpoints, 995.0f) << "the controller takes the same amount";
  s.health->DamagePlayer(1);
  EXPECT_EQ(s.healthText->text, "-5 %");
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(died, 2) << "every blow at or below 0 raises the death event again";
  EXPECT_FALSE(s.health->alive());
}

TEST(PlayerHealth, HurtSoundsNeverRepeatAndTheCameraKicks) {
  PlayerScene s;
  s.build({}, [](playercontroller& p) { p.regen = 0.0f; });
  s.seconds(0.5);  // standing: the footstep source is silent, so every blow is heard
  const float pitchBefore = s.look->rotationX;
  for (int i = 0; i < 12; ++i) {
    s.health->DamagePlayer(1);
    s.frames(1);
  }
  std::vector<std::string> heard;
  // The history holds other sounds too, so the clips are picked out by their hurt_ prefix. Exactly
  // 12 must remain, one for each blow; a swallowed sound would make the comparison of neighbours
  // below meaningless.
  for (const SoundEvent& e : s.world().audio().history())
    if (e.clip.name.rfind("hurt_", 0) == 0) {
      heard.push_back(e.clip.name);
      EXPECT_GE(e.pitch, 0.9f);
      EXPECT_LE(e.pitch, 1.0f);
    }
  ASSERT_EQ(heard.size(), 12u);
  for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]) << "blow " << i;
  EXPECT_EQ(s.pc->hurtsounds[0].name, heard.back()) << "index 0 holds the clip played last";
  EXPECT_NE(s.look->rotationX, pitchBefore) << "each blow sends dorecoil to the recoil camera";
}

TEST(PlayerHealth, APainFlashFollowsTheHitPoints) {
  // The expected alpha is 1 - hitpoints / 100, held at zero from 100 upwards: 25 gives 0.75 and
  // 0.5 gives 0.995.
  const std::pair<float, float> cases[] = {{150.0f, 0.0f}, {100.0f, 0.0f}, {25.0f, 0.75f}, {0.5f, 0.995f}};
  for (const auto& [hitpoints, alpha] : cases) {
    SCOPED_TRACE(hitpoints);
    PlayerScene s;
    s.build({}, [](playercontroller& p) { p.regen = 0.0f; });
    // The fixture creates the flash fully opaque, so a zero here proves that the set-up cleared
    // it.
    EXPECT_EQ(s.pain->color.a, 0.0f) << "cleared at once when the player starts";
    s.pc->hitpoints = hitpoints;
    // The flash is given three seconds to reach its level before it is compared.
    s.seconds(3.0);
    EXPECT_NEAR(s.pain->color.a, alpha, 0.01f);
  }
}

// Regeneration adds a whole frame's share while the hit points are below the maximum and does not
// cut off the last step. The result may therefore end above the maximum, but by less than one
// frame's regeneration.
TEST(PlayerHealth, RegenerationClimbsBackAndMayPassTheMaximum) {
  PlayerScene s;
  s.build();
  s.pc->hitpoints = 990.0f;
  s.frames(10);
  EXPECT_GT(s.pc->hitpoints, playercontroller::maxhitpoints);
  EXPECT_LT(s.pc->hitpoints, playercontroller::maxhitpoints + s.pc->regen * s.frameTime() + 1e-3f);
}

TEST(PlayerHealth, ZombiesBrushingThePlayerCostTwoPercentAndShowTheBlood) {
  PlayerScene s;
  SceneObject* blood = nullptr;
  {
    // Objects made inside a Batch get their set-up when it closes, so bloodTexture is assigned
    // before GamePlay starts.
    World::Batch batch(s.world());
    SceneObject& game = s.make("GamePlay");
    blood = &s.make("bloodTexture");
    blood->setActive(false);
    game.add<GamePlay>().bloodTexture = blood;
  }
  s.build();
  SceneObject& zombie = s.solid("ZombieTorso", {5.0f, 1.0f, 0.0f}, {0.5f, 0.8f, 0.3f});
  zombie.setTag("Zombie");
  SceneObject& crate = s.solid("Crate", {-5.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
  for (int visit = 1; visit <= 2; ++visit) {
    // The box is 0.5 m wide, so from 0.7 m its near side lies 0.45 m from the player's axis:
    // inside the 0.6 m touch trigger but outside the 0.4 m capsule. The crate does the same on the
    // other side.
    zombie.setPosition({0.7f, 1.0f, 0.0f});
    crate.setPosition({-0.7f, 1.0f, 0.0f});  // only zombies hurt
    s.frames(3);
    EXPECT_EQ(s.health->CurrentHealth, 100 - 2 * visit);
    EXPECT_TRUE(blood->activeSelf());
    // Hidden by hand so that the second visit has to show it again. Moving the zombie away and
    // running frames makes the next approach a new touch, taking health from 98 to 96.
    blood->setActive(false);
    zombie.setPosition({5.0f, 1.0f, 0.0f});
    crate.setPosition({-5.0f, 1.0f, 0.0f});
    s.frames(3);
  }
}

// A zombie is a tree of tagged parts: its touch costs 2 percent however many parts arrive, and
// the parts of one that has fallen (a ragdoll tumbling into the player) cost nothing.
TEST(PlayerHealth, AZombieTouchCostsOnceAndAFallenOneNothing) {
  for (const bool fallen : {false, true}) {
    SCOPED_TRACE(fallen ? "fallen" : "standing");
    PlayerScene s;
    s.build();
    AiAgent* agent = nullptr;
    SceneObject* zombie = nullptr;
    {
      World::Batch batch(s.world());
      zombie = &s.make("Walker1");
      zombie->setPosition({6.0f, 0.0f, 0.0f});
      zombie->add<NavAgent>().radius = 0.4f;
      agent = &zombie->add<AiAgent>();
      // The three parts share one position, so they reach the player's trigger together. Charged
      // part by part, one visit would cost 6 percent instead of 2.
      for (const char* part : {"Torso", "UpperArmLeft", "UpperArmRight"}) {
        SceneObject& p = s.world().create(part, zombie);
        p.setLocalPosition({0.0f, 1.0f, 0.0f});
        p.setTag("Zombie");
        p.add<BoxCollider>().size = {0.4f, 0.6f, 0.3f};
      }
    }
    s.frames(2);
    // The blow comes after two frames, when the agent is already running, and before the first
    // touch.
    if (fallen) agent->Damage(10000);
    for (int visit = 1; visit <= 2; ++visit) {
      zombie->setPosition({0.5f, 0.0f, 0.0f});
      s.frames(3);
      EXPECT_EQ(s.health->CurrentHealth, fallen ? 100 : 100 - 2 * visit);
      zombie->setPosition({6.0f, 0.0f, 0.0f});
      s.frames(3);
    }
  }
}

TEST(PlayerHealth, AZombiesBlowReachesTheHealthBridge) {
  PlayerScene s;
  s.build();
  // Navigation is built after the floor exists and before the walker is added, so the agent has
  // ground to find its way on.
  ASSERT_TRUE(s.world().subsystem<Navigation>().build());
  AiAgent* zombie = nullptr;
  {
    World::Batch batch(s.world());
    SceneObject& walker = s.make("Walker1");
    walker.setPosition({0.0f, 0.0f, -6.0f});
    walker.add<NavAgent>().radius = 0.4f;
    zombie = &walker.add<AiAgent>();
  }
  int damaged = 0;
  s.health->DamageEvent.add([&] { ++damaged; });
  s.frames(1);
  zombie->Alert();
  // Stops in the frame of the first blow, or after ten seconds without one. The expected health is
  // worked out from the number of blows counted and the agent's own damage value, so retuning the
  // zombie does not break the test.
  for (int i = 0; i < 60 * 10 && damaged == 0; ++i) s.frames(1);
  ASSERT_GE(damaged, 1) << "the zombie never landed a blow";
  EXPECT_EQ(s.health->CurrentHealth, 100 - damaged * zombie->kind.damage);
  EXPECT_EQ(s.healthText->text, std::to_string(s.health->CurrentHealth) + " %");
}

TEST(PlayerHealth, OutOfHitPointsTheCorpseTakesThePlayersPlace) {
  PlayerScene s;
  s.build({2.0f, 0.0f, 3.0f}, [](playercontroller& p) { p.regen = 0.0f; });
  s.pc->Damage(1000.0f);
  s.frames(2);
  // The player object is gone by now, so the fixture's pointers to it and its components must not
  // be used. The corpse is looked up by its numbered name and compared with the starting position
  // written out again.
  EXPECT_EQ(s.world().findAny("Player"), nullptr);
  SceneObject* corpse = s.world().findAny("Deadplayer1");
  ASSERT_NE(corpse, nullptr);
  EXPECT_NEAR(glm::length(corpse->position() - glm::vec3(2.0f, 0.0f, 3.0f)), 0.0f, 0.02f);
}

// --- Climbing --------------------------------------------------------------------------------

class FakeSelector : public WeaponCarrier {
  DM_COMPONENT(FakeSelector)
 public:
  std::vector<int> picked;
  void PickAmmo(int weaponNumber, int amountAmmo) override { picked.insert(picked.end(), {weaponNumber, amountAmmo}); }
  void PickGrenades(int) override {}
  void playSwithSound() override {}
};

TEST(PlayerClimb, AJumpOntoTheLadderClimbsItFacingTheWallWithTheWeaponAway) {
  PlayerScene s;
  FakeSelector* selector = nullptr;
  // The selector is added inside tune, so it is already on the player when the controller's set-up
  // runs.
  s.build({0.0f, 0.0f, 0.0f}, [&](playercontroller& p) {
    selector = &p.object().add<FakeSelector>();
    p.jumpHeight = 4.0f;
  });
  // A block 3 m high two metres to the player's right (+X), its ladder facing the player.
  s.solid("Wall", {4.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 4.0f});
  SceneObject* ladder = nullptr;
  {
    World::Batch batch(s.world());
    ladder = &s.make("Ladder");
    ladder->setPosition({1.55f, 0.0f, 0.0f});
    ladder->setEulerAngles({0.0f, -90.0f, 0.0f});  // forward (-Z) turned to +X, into the wall
    ladder->add<LadderZone>().length = 3.0f;
    auto& zone = ladder->add<BoxCollider>();
    zone.isTrigger = true;
    // The ladder is turned a quarter, so the zone's 0.9 m depth runs along X from 1.1 to 2.0,
    // ending at the wall's face. Its 3.3 m height reaches 0.3 m above the wall's top.
    zone.size = {1.0f, 3.3f, 0.9f};
    zone.center = {0.0f, 1.65f, 0.0f};
  }
  s.untilJumpAllowed();
  s.axis("Horizontal", 1.0f);  // sidestep to the foot of the ladder
  s.seconds(1.0);
  // Being in the zone sets climbladder while the player still stands on the ground; the weapon
  // goes away only after the jump starts the climb.
  ASSERT_TRUE(s.pc->climbladder);
  EXPECT_FALSE(selector->hideweapons) << "on the ground at the foot the gun stays out";
  s.hold("Jump");
  s.frames(3);
  s.release("Jump");
  s.axis("Horizontal", 0.0f);
  s.frames(10);
  EXPECT_TRUE(s.turn->climbing);
  EXPECT_TRUE(selector->hideweapons);
  s.seconds(0.5);
  EXPECT_GT(s.player->position().y, 1.0f) << "the pull up the ladder lifts the player";
  // Yaw 90 faces -X in this convention, so -90 is +X, towards the wall.
  EXPECT_NEAR(yawToward(s.player->forward(), 0.0f), -90.0f, 5.0f) << "facing the wall while climbing";
  // Over the top and onto the wall.
  s.axis("Vertical", 1.0f);
  s.seconds(1.0);
  s.axis("Vertical", 0.0f);
  s.settle();
  EXPECT_FALSE(s.pc->climbladder);
  EXPECT_FALSE(selector->hideweapons);
  EXPECT_NEAR(s.player->position().y, 3.0f, 0.05f) << "standing on the top";
}

}  // namespace
}  // namespace dm
