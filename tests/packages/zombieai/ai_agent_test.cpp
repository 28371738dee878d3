// The zombie's mind: senses, chase, blows, staggers, blocks and its one death, on a flat yard
// with a navigation mesh and a stand-in player.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/ai_director.h"
#include "packages/zombieai/player_damage_receiver.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

struct Yard {
  Yard() {
    World& w = t.world();
    w.subsystem<PhysicsWorld>();
    {
      World::Batch batch(w);
      SceneObject& ground = t.make("Ground");
      ground.setPosition({0, -0.5f, 0});
      ground.add<BoxCollider>().size = {60, 1, 60};
    }
    EXPECT_TRUE(w.subsystem<Navigation>().build());
    player = &t.make("Player");
    player->setTag("Player");
    health = &player->add<StandInPlayerHealth>();
  }

  // A zombie at `at` facing `facing` (a point), with a NavAgent, as a template would build it.
  AiAgent& zombie(glm::vec3 at, glm::vec3 facing, std::function<void(AiAgent&)> tune = {}) {
    World::Batch batch(t.world());
    SceneObject& o = t.make("Walker" + std::to_string(++zombies));
    o.setPosition(at);
    o.setRotation(math::lookRotation(facing - at));
    o.add<NavAgent>().radius = 0.4f;
    AiAgent& a = o.add<AiAgent>();
    if (tune) tune(a);
    return a;
  }

  // Steps until `done` holds or `limit` seconds have passed; returns whether it held.
  bool until(const std::function<bool()>& done, double limit) {
    const double end = t.world().clock().realTime + limit;
    while (!done() && t.world().clock().realTime < end) t.frames(1);
    return done();
  }

  float flatDistance(const AiAgent& a) const {
    const glm::vec3 d = a.object().position() - player->position();
    return glm::length(glm::vec2(d.x, d.z));
  }

  test::SceneTest t;
  SceneObject* player = nullptr;
  StandInPlayerHealth* health = nullptr;
  int zombies = 0;
};

TEST(ZombieAi, TheFirstDeathOnlyLeavesPlayOnceEvenWhenItsListenersHitTheCorpse) {
  Yard y;
  AiAgent& a = y.zombie({0, 0, -10}, {0, 0, -20});
  SceneObject& particles = y.t.make("DeathParticles");
  particles.setActive(false);
  a.DeathParticles = &particles;
  y.t.frames(1);
  ASSERT_EQ(a.health, 100);
  std::vector<std::string> calls;
  a.LeavesPlay.add([&] {
    calls.push_back(a.isDead() ? "leaves:dead" : "leaves:alive");
    a.Damage(50);  // a listener that strikes again while the death is under way
  });
  a.DeathEvent.add([&] { calls.push_back(a.isDead() ? "death:dead" : "death:alive"); });

  a.Damage(60);
  EXPECT_TRUE(calls.empty());
  a.Damage(60);  // 100 - 60 - 60: dead at once, before any frame runs
  a.Damage(30, AttackerKind::Player, nullptr, 100);
  y.t.frames(5);
  a.Damage(500);
  EXPECT_EQ(calls, (std::vector<std::string>{"leaves:alive", "death:dead"}));
  EXPECT_TRUE(a.isDead());
  EXPECT_EQ(a.state(), AiState::Dead);
  EXPECT_EQ(a.health, 100 - 60 - 60 - 50 - 30 - 500);  // a corpse still loses health
  a.Damage(std::numeric_limits<int>::max());
  a.Damage(std::numeric_limits<int>::max());
  EXPECT_LT(a.health, 0);  // and never wraps round to alive
  EXPECT_TRUE(particles.activeSelf());
  EXPECT_FALSE(a.object().get<NavAgent>()->enabled());  // no longer takes a place in the crowd
}

TEST(ZombieAi, ADeadZombieNeverAttacks) {
  Yard y;
  AiAgent& a = y.zombie({0, 0, -1}, {0, 0, 0});
  ASSERT_TRUE(y.until([&] { return a.state() == AiState::Attack; }, 2.0));
  a.Damage(1000);  // killed mid wind-up, the player still in reach
  y.t.seconds(5.0);
  EXPECT_EQ(y.health->blowsTaken, 0);
  EXPECT_EQ(a.blowsLanded() + a.blowsMissed(), 0);
  EXPECT_EQ(a.state(), AiState::Dead);
}

// A wind-up is the player's window: stepping out of reach before the blow makes it miss.
TEST(ZombieAi, ABlowLandsOnlyIfThePlayerIsStillInReach) {
  struct Case {
    const char* name;
    glm::vec3 stepTo;  // where the player goes once the wind-up has begun
    int landed, missed, healthAfter;
  };
  for (const Case& c : {Case{"stays", {0, 0, 0}, 1, 0, 90}, Case{"steps away", {0, 0, 4}, 0, 1, 100}}) {
    SCOPED_TRACE(c.name);
    Yard y;
    AiAgent& a = y.zombie({0, 0, -1}, {0, 0, 0}, [](AiAgent& z) {
      z.kind.cooldown = 5.0f;  // one blow in the window we watch
      z.kind.runSpeed = z.kind.walkSpeed = 0.0f;  // so it cannot follow
    });
    ASSERT_TRUE(y.until([&] { return a.state() == AiState::Attack; }, 2.0));
    y.player->setPosition(c.stepTo);
    y.t.seconds(a.kind.windUp + 0.1);
    EXPECT_EQ(a.blowsLanded(), c.landed);
    EXPECT_EQ(a.blowsMissed(), c.missed);
    EXPECT_EQ(y.health->health, c.healthAfter);
    EXPECT_EQ(y.health->blowsTaken, c.landed);
  }
}

TEST(ZombieAi, AChaseReachesAPlayerWhoStandsStillAndStrikesHim) {
  Yard y;
  AiAgent& a = y.zombie({3, 0, -20}, {0, 0, 0});
  ASSERT_TRUE(y.until([&] { return a.state() == AiState::Chase; }, 1.0));
  EXPECT_TRUE(a.seesPlayer());
  ASSERT_TRUE(y.until([&] { return y.health->blowsTaken > 0; }, 15.0)) << "still " << y.flatDistance(a) << " m off";
  EXPECT_LE(y.flatDistance(a), a.kind.reach);
  EXPECT_EQ(y.health->health, 100 - a.kind.damage);
}

TEST(ZombieAi, StaggeredZombiesResumeTheChase) {
  Yard y;
  AiAgent& a = y.zombie({0, 0, -20}, {0, 0, 0});
  ASSERT_TRUE(y.until([&] { return a.state() == AiState::Chase && y.flatDistance(a) < 17.0f; }, 5.0));
  a.Damage(10);
  y.t.frames(1);
  EXPECT_EQ(a.state(), AiState::Stagger);
  const float heldAt = y.flatDistance(a);
  y.t.seconds(a.kind.staggerTime * 0.8);
  EXPECT_EQ(a.state(), AiState::Stagger);
  EXPECT_NEAR(y.flatDistance(a), heldAt, 0.3f);  // reeling, not walking
  ASSERT_TRUE(y.until([&] { return a.state() == AiState::Chase; }, 1.0));
  // A second blow straight after shrugs off: it keeps coming.
  a.Damage(10);
  y.t.frames(1);
  EXPECT_EQ(a.state(), AiState::Chase);
  y.t.seconds(2.0);
  EXPECT_LT(y.flatDistance(a), heldAt - 3.0f);
  EXPECT_EQ(a.health, 80);
}

// Who notices the player: sight within range and cone, a shot within earshot, a touch.
TEST(ZombieAi, SensesAlertWithinSightOrEarshot) {
  struct Case {
    const char* name;
    glm::vec3 at, facing;
    bool shot;
    glm::vec3 shotAt;
    float loudness;
    bool alerted;
  };
  const Case cases[] = {
      {"in sight ahead", {0, 0, -20}, {0, 0, 0}, false, {}, 1.0f, true},
      {"ahead but too far to see", {0, 0, -28}, {0, 0, 0}, false, {}, 1.0f, false},
      {"near but facing away", {0, 0, -8}, {0, 0, -20}, false, {}, 1.0f, false},
      {"right behind, within a touch", {0, 0, -1.5f}, {0, 0, -20}, false, {}, 1.0f, true},
      {"facing away, hears a shot", {0, 0, -8}, {0, 0, -20}, true, {0, 1.5f, 0}, 1.0f, true},
      {"facing away, a shot beyond earshot", {0, 0, -28}, {0, 0, -40}, true, {0, 1.5f, 20}, 1.0f, false},
      {"the same shot, twice as loud", {0, 0, -28}, {0, 0, -40}, true, {0, 1.5f, 20}, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Yard y;
    AiAgent& a = y.zombie(c.at, c.facing);
    y.t.frames(1);
    if (c.shot) noiseAt(y.t.world(), c.shotAt, c.loudness);
    y.t.seconds(a.kind.senseInterval + 0.05);
    EXPECT_EQ(a.alerted(), c.alerted);
    EXPECT_EQ(a.state() != AiState::Idle, c.alerted) << a.stateText();
  }
}

TEST(ZombieAi, BlockingLowersTheDamageOfBlowsFromAhead) {
  struct Case {
    const char* name;
    float blockChance;
    glm::vec3 facing;
    int healthAfter;
    bool staggers;
  };
  for (const Case& c : {Case{"facing the shot, blocks", 1.0f, {0, 0, 0}, 100 - 20, false},
                        Case{"back to the shot", 1.0f, {0, 0, -30}, 100 - 40, true},
                        Case{"a kind that never blocks", 0.0f, {0, 0, 0}, 100 - 40, true}}) {
    SCOPED_TRACE(c.name);
    Yard y;
    // Out of sight and hearing, so it stands idle facing where it was put.
    AiAgent& a = y.zombie({0, 0, -28}, c.facing, [&](AiAgent& z) { z.kind.blockChance = c.blockChance; });
    y.t.frames(1);
    ASSERT_EQ(a.state(), AiState::Idle);
    a.Damage(40);
    y.t.frames(1);
    EXPECT_EQ(a.health, c.healthAfter);
    EXPECT_EQ(a.state() == AiState::Stagger, c.staggers) << a.stateText();
  }
}

// The body falls away from whoever struck it, and then stays still where it lies.
TEST(ZombieAi, TheBodyFallsAlongTheBlowAndLiesStill) {
  for (const bool ragdoll : {true, false}) {
    SCOPED_TRACE(ragdoll ? "ragdoll" : "topple");
    Yard y;
    AiAgent& a = y.zombie({0, 0, -28}, {0, 0, 0});
    RigidBody* torso = nullptr;
    if (ragdoll) {
      World::Batch batch(y.t.world());
      SceneObject& part = y.t.make("Torso", &a.object());
      part.setLocalPosition({0, 1.2f, 0});
      part.add<BoxCollider>().size = {0.5f, 0.7f, 0.3f};
      torso = &part.add<RigidBody>();
      torso->isKinematic = true;
      torso->mass = 30.0f;
    }
    y.t.frames(1);
    a.Damage(500);  // from the player at the origin: the blow travels toward -Z
    y.t.seconds(1.0);
    if (ragdoll) {
      EXPECT_LT(torso->object().position().z, -28.5f);
      EXPECT_FALSE(torso->kinematicNow());
    } else {
      // Toppled forward along -Z: its up now points where the blow went.
      EXPECT_LT(a.object().up().z, -0.9f);
    }
    y.t.seconds(a.ragdollSettleTime + 0.5);
    ASSERT_EQ(a.state(), AiState::Dead);
    const glm::vec3 lying = (ragdoll ? torso->object() : a.object()).position();
    y.t.seconds(1.0);
    EXPECT_EQ((ragdoll ? torso->object() : a.object()).position(), lying);
    if (ragdoll) {
      EXPECT_TRUE(torso->kinematicNow());
    }
  }
}

// Settings out of range are told once in the log and replaced by something that works.
TEST(ZombieAi, BadSettingsAreToldOnceAndFallBack) {
  Yard y;
  AiAgent& a = y.zombie({0, 0, -28}, {0, 0, 0}, [](AiAgent& z) {
    z.StartingHealth = 0;
    z.kind.senseInterval = std::nanf("");
    z.kind.blockChance = 3.0f;
  });
  y.t.frames(1);
  const Log& log = y.t.world().log();
  EXPECT_EQ(a.health, a.kind.minHealth);  // not born dead
  EXPECT_EQ(a.state(), AiState::Idle);
  EXPECT_EQ(a.kind.senseInterval, 0.02f);
  EXPECT_EQ(a.kind.blockChance, 1.0f);
  EXPECT_EQ(log.count("StartingHealth 0"), 1u);
  EXPECT_EQ(log.count("kind.senseInterval"), 1u);
  a.Damage(-5);
  a.Damage(-5);
  EXPECT_EQ(a.health, a.kind.minHealth);
  EXPECT_EQ(log.count("damage of -5 was ignored"), 1u);
}

}  // namespace
}  // namespace dm
