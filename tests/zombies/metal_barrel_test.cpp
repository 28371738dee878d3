// Explosive barrels: what lights one, how long it burns, what its blast books, the chain its
// debris sets off, the half-second of slow motion and the barrel's going.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/effects.h"
#include "progress/keys.h"
#include "tests/support/barrel_yard.h"
#include "zombies/bullets_damage.h"
#include "zombies/kill_book.h"

namespace dm::test {
namespace {

// A bullet object flying at the barrel from 2 m off, without gravity.
SceneObject& shootBulletObject(BarrelYard& s, const MetalBarrel& barrel, int damage = 34) {
  SceneObject& b = s.make("Bullet");
  {
    World::Batch batch(s.world());
    b.setPosition(barrel.object().position() + glm::vec3(-2.0f, 0.0f, 0.0f));
    b.add<SphereCollider>().radius = 0.05f;
    auto& body = b.add<RigidBody>();
    body.useGravity = false;
    body.mass = 0.05f;
    b.add<BulletsDamage>().Damage = damage;
  }
  RigidBody& body = *b.get<RigidBody>();
  body.setVelocity({15.0f, 0.0f, 0.0f});
  return b;
}

TEST(MetalBarrel, WhatLightsItAndWhenItBursts) {
  struct Case {
    const char* name;
    std::function<void(BarrelYard&, MetalBarrel&)> act;
    double burstAfter;  // game seconds from the act's start to its one burst; 0: not timed here; -1: none
  };
  auto bullets = [](int n) {
    return [n](BarrelYard& s, MetalBarrel& b) {
      for (int i = 0; i < n; ++i) {
        shootBulletObject(s, b);
        s.frames(12);
      }
    };
  };
  const Case cases[] = {
      {"a bullet ray", [](BarrelYard&, MetalBarrel& b) { b.DestroyTheBarrel(); }, 3.0},
      {"a tap", [](BarrelYard&, MetalBarrel& b) { b.onTap(); }, 3.0},
      {"a tap with BreakByClick cleared", [](BarrelYard&, MetalBarrel& b) { b.BreakByClick = false; b.onTap(); }, -1},
      {"a second ray while it burns",
       [](BarrelYard& s, MetalBarrel& b) {
         b.DestroyTheBarrel();
         s.seconds(2.0);
         b.DestroyTheBarrel();
       }, 3.0},
      {"a tap after a ray lit it",
       [](BarrelYard& s, MetalBarrel& b) {
         b.DestroyTheBarrel();
         s.seconds(1.0);
         b.onTap();
       }, 3.0},
      {"two bullet objects", bullets(2), -1},
      // Bullet objects leave the tap armed: the tap asks for a second burst, which finds it gone.
      {"a tap on a barrel bullet objects lit",
       [bullets](BarrelYard& s, MetalBarrel& b) {
         bullets(3)(s, b);
         s.seconds(1.0);
         b.onTap();
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarrelYard s;
    MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
    s.zombie({3.0f, 0.0f, 0.0f}, 5000);  // counts the blasts by its head's points
    s.frames(2);
    const double at = s.gameTime();
    c.act(s, barrel);
    const double burst = s.untilBurst(barrel, 6.0);
    if (c.burstAfter < 0) {
      EXPECT_FALSE(barrel.exploded);
      EXPECT_FALSE(barrel.burning());
      continue;
    }
    ASSERT_TRUE(barrel.exploded);
    if (c.burstAfter > 0) {
      EXPECT_NEAR(burst - at, c.burstAfter, 0.05);
    }
    s.seconds(4.0);
    EXPECT_EQ(s.shown("headpoints"), 1) << "one burst";
  }
}

TEST(MetalBarrel, ThreeBulletObjectsWearItDownAndTheThirdLightsIt) {
  BarrelYard s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
  s.frames(2);
  std::vector<int> healths;
  std::vector<std::string> bullets;
  double lit = -1.0;
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = shootBulletObject(s, barrel);
    bullets.push_back(b.name());
    for (int f = 0; f < 12 && barrel.Health == (healths.empty() ? 100 : healths.back()); ++f) s.frames(1);
    healths.push_back(barrel.Health);
    if (barrel.burning() && lit < 0) lit = s.gameTime();
  }
  EXPECT_EQ(healths, (std::vector<int>{66, 32, -2}));
  EXPECT_TRUE(barrel.BreakByClick) << "a bullet object leaves the tap as it was";
  ASSERT_GT(lit, 0.0);
  EXPECT_NEAR(s.untilBurst(barrel) - lit, barrel.BurningTime, 0.05);
  EXPECT_EQ(s.world().findAny(bullets.back()), nullptr) << "a bullet object goes on its first collision";
}

TEST(MetalBarrel, AutoDestroyBurstsHalfASecondAfterTheSceneStarts) {
  BarrelYard s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f}, true);
  s.frames(1);
  EXPECT_FALSE(barrel.burning()) << "it bursts without burning";
  EXPECT_NEAR(s.untilBurst(barrel), 0.5, 0.03);
}

TEST(MetalBarrel, TheBlastBooksTheHeadsItKillsOnce) {
  BarrelYard s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
  // Heads 1.7 m up: two within 10 m of the barrel, one zombie with only its body inside (standing
  // on nothing straight above it: its head's box 10.3 m off, its torso's 9.8 m), one too tough
  // to die of it, one already booked by a gun.
  SceneObject& near = s.zombie({3.0f, 0.0f, 0.0f});
  SceneObject& edge = s.zombie({0.0f, 0.0f, -9.0f});
  SceneObject& bodyOnly = s.zombie({0.0f, 9.2f, 0.0f});
  SceneObject& tough = s.zombie({-4.0f, 0.0f, 0.0f}, 500);
  SceneObject& shot = s.zombie({0.0f, 0.0f, 4.0f});
  s.frames(2);
  s.agent(shot).Damage(500);
  bookKill(s.world(), shot, KillCause::HitZone);
  s.aim->wait = false;  // the aim was held on this barrel

  barrel.Crushing();
  EXPECT_TRUE(s.aim->wait);
  EXPECT_EQ(s.agent(near).health, 100 - kBarrelBlastDamage);
  EXPECT_EQ(s.agent(edge).health, 100 - kBarrelBlastDamage);
  EXPECT_EQ(s.agent(bodyOnly).health, 100) << "a body inside with the head out is not reached";
  EXPECT_EQ(s.agent(tough).health, 500 - kBarrelBlastDamage);
  EXPECT_EQ(s.shown("headpoints"), 4);
  EXPECT_EQ(s.key(keys::kKilledByBarrel), 2);
  EXPECT_EQ(s.key(keys::kTotalKilledZombies), 1);
  EXPECT_EQ(s.key(keys::kCash), kCashPerKill) << "blast kills are not paid";

  // A second blast catches the corpses again: they are not booked twice.
  MetalBarrel& second = s.barrel({1.0f, 0.45f, 0.0f});
  s.frames(2);
  second.Crushing();
  EXPECT_EQ(s.key(keys::kKilledByBarrel), 3) << "only the tough one, dead now, is new";
  EXPECT_EQ(s.key(keys::kKilledByBarrel) + s.key(keys::kTotalKilledZombies), 4);
}

TEST(MetalBarrel, ItsDebrisSetsOffTheNextBarrelInAChain) {
  BarrelYard s;
  // Three barrels in a row 1.2 m apart, each throwing its chunks at the next.
  MetalBarrel& first = s.barrel({0.0f, 0.45f, 0.0f});
  MetalBarrel& second = s.barrel({1.2f, 0.45f, 0.0f});
  MetalBarrel& third = s.barrel({2.4f, 0.45f, 0.0f});
  MetalBarrel& aside = s.barrel({0.0f, 0.45f, 6.0f});
  s.frames(2);
  first.DestroyTheBarrel();
  const double t1 = s.untilBurst(first);
  double lit2 = -1.0, lit3 = -1.0;
  while (!third.exploded && s.gameTime() < t1 + 10.0) {
    s.frames(1);
    if (second.burning() && lit2 < 0) lit2 = s.gameTime();
    if (third.burning() && lit3 < 0) lit3 = s.gameTime();
  }
  ASSERT_GT(lit2, t1);
  EXPECT_LT(lit2, t1 + 1.0) << "the debris reaches the neighbour at once";
  ASSERT_TRUE(third.exploded);
  ASSERT_GT(lit3, lit2);
  EXPECT_FALSE(aside.burning());
  EXPECT_FALSE(aside.exploded);
}

TEST(MetalBarrel, TheBurstSlowsTheGameForOneRealSecondAndAPauseFreezesIt) {
  struct Case {
    const char* name;
    double pauseAt;      // real seconds after the burst; < 0: no pause
    double pauseFor;
  };
  const Case cases[] = {{"no pause", -1, 0}, {"paused halfway for 2 s", 0.5, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarrelYard s;
    MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
    s.frames(2);
    barrel.Crushing();
    EXPECT_FLOAT_EQ(s.world().time().running(), kBurstTimeScale);
    double slow = 0.0;  // real seconds spent at the slow scale
    if (c.pauseAt > 0) {
      s.seconds(c.pauseAt);
      slow += c.pauseAt;
      s.world().time().hold("pause");
      s.seconds(c.pauseFor);
      EXPECT_FLOAT_EQ(s.world().time().running(), kBurstTimeScale) << "frozen under the pause";
      EXPECT_EQ(s.world().timeScale(), 0.0f);
      s.world().time().release("pause");
    }
    s.seconds(1.0 - slow - 0.05);
    EXPECT_FLOAT_EQ(s.world().timeScale(), kBurstTimeScale);
    s.seconds(0.1);
    EXPECT_FLOAT_EQ(s.world().timeScale(), 1.0f);
  }
}

TEST(MetalBarrel, AfterTheBurstTheLightDiesTheBarrelGoesAndNothingElseReachesIt) {
  BarrelYard s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
  const std::string name = barrel.object().name();
  Light& light = *barrel.ExpLight.get()->get<Light>();
  s.frames(2);
  EXPECT_EQ(light.intensity, 6.0f) << "steady before the burst";
  barrel.DestroyTheBarrel();
  s.untilBurst(barrel);
  EXPECT_FALSE(barrel.FireFX.get()->activeSelf());
  EXPECT_FALSE(barrel.object().get<MeshRenderer>()->enabled());
  EXPECT_FALSE(barrel.object().get<BoxCollider>()->enabled());
  EXPECT_TRUE(barrel.object().get<RigidBody>()->isKinematic || barrel.object().get<RigidBody>()->kinematicNow());
  for (const ObjectRef& chunk : barrel.Chunks) EXPECT_TRUE(chunk.get()->activeSelf());
  const double burstAt = s.world().clock().realTime;
  s.frames(90);
  EXPECT_EQ(light.intensity, 0.0f);
  // A chunk flying back or a ray now starts nothing.
  barrel.DestroyTheBarrel();
  EXPECT_FALSE(barrel.burning());
  // `time` game seconds: the first half second of them at half speed.
  const double removalAt = burstAt + barrel.time + kBurstSlowSeconds;
  s.seconds(removalAt - 0.1 - s.world().clock().realTime);
  EXPECT_NE(s.world().findAny(name), nullptr);
  s.seconds(0.2);
  EXPECT_EQ(s.world().findAny(name), nullptr);
}

TEST(MetalBarrel, ABarrelRemovedInItsSlowMotionDoesNotLeaveTheGameSlow) {
  BarrelYard s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 0.0f});
  barrel.time = 0.1f;
  const std::string name = barrel.object().name();
  s.frames(2);
  barrel.Crushing();
  s.seconds(0.4);
  EXPECT_EQ(s.world().findAny(name), nullptr);
  EXPECT_FLOAT_EQ(s.world().time().running(), 1.0f);
}

}  // namespace
}  // namespace dm::test
