// Aim assistance: the nearest zombie with and without zombies, the view cone's three bands, a
// barrel taking the aim until it bursts, and the painkiller's one use.
#include <string>

#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "player/aim_at_barrel.h"
#include "player/find_closest.h"
#include "player/look_at_enemy.h"
#include "progress/keys.h"
#include "tests/support/barrel_yard.h"

namespace dm::test {
namespace {

TEST(FindClosest, PicksTheNearestAimPointAndTheFirstOfATie) {
  ZombieScene s;  // the player stands at (0, 0, 30)
  SceneObject& a = s.zombie({4.0f, 0.0f, 30.0f});
  SceneObject& b = s.zombie({-4.0f, 0.0f, 30.0f});  // as near as a, added after it
  SceneObject& c = s.zombie({0.0f, 0.0f, 20.0f});
  s.frames(1);
  struct Case {
    const char* name;
    std::vector<SceneObject*> list;
    SceneObject* nearest;  // its first child is the aim point; null: none
    int index;
  };
  const Case cases[] = {
      {"a tie keeps the earlier", {&c, &a, &b}, &a, 1},
      {"the tie the other way", {&b, &a}, &b, 0},
      {"one far one", {&c}, &c, 0},
      {"no zombies", {}, nullptr, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    s.aim->allEnemiesList.clear();
    for (SceneObject* z : k.list) s.aim->allEnemiesList.emplace_back(z);
    s.frames(1);
    EXPECT_EQ(s.aim->closestEnemy.get(), k.nearest ? k.nearest->children().front() : nullptr);
    if (k.nearest) {
      EXPECT_EQ(s.aim->enemyindex, k.index);
    }
  }
  // While a barrel holds the aim the search stands still.
  s.aim->allEnemiesList = {&c};
  s.aim->wait = false;
  s.frames(1);
  EXPECT_EQ(s.aim->closestEnemy.get(), nullptr);
}

class AimRig : public BarrelYard {
 public:
  SceneObject* eye = nullptr;    // the view cone's start, looking down -Z from the player
  SceneObject* aimer = nullptr;  // what LookAtEnemy turns, under the eye
  LookAtEnemy* look = nullptr;
  AimRig() {
    World::Batch batch(world());
    eye = &make("Eye", player);
    eye->setLocalPosition({0.0f, 1.6f, 0.0f});
    aimer = &make("AimAssist", eye);
    look = &aimer->add<LookAtEnemy>();
    look->fovStartPoint = eye;
  }
  float aimerYawOff() const {  // degrees between the aimer's forward and the eye's
    return glm::degrees(std::acos(glm::clamp(glm::dot(aimer->forward(), eye->forward()), -1.0f, 1.0f)));
  }
};

TEST(LookAtEnemy, TurnsWithinTheConeHoldsBetweenAndRelaxesBeyond) {
  struct Case {
    float degreesOff;  // where the zombie stands, off the view direction
    const char* expect;  // "toward", "still", "rest"
  };
  for (const Case c : {Case{20.0f, "toward"}, Case{50.0f, "still"}, Case{95.0f, "rest"}}) {
    SCOPED_TRACE(std::to_string(c.degreesOff) + " degrees");
    AimRig s;
    const float r = glm::radians(c.degreesOff);
    SceneObject& z = s.zombie(s.eye->position() + glm::vec3(10.0f * std::sin(r), -1.6f, -10.0f * std::cos(r)));
    s.frames(1);
    s.aimer->setLocalRotation(math::fromEuler({0.0f, -10.0f, 0.0f}));  // turned a little off rest
    s.aim->allEnemiesList = {&z};
    const float before = s.aimerYawOff();
    s.frames(30);
    const float after = s.aimerYawOff();
    if (std::string(c.expect) == "toward") {
      EXPECT_NEAR(glm::degrees(std::acos(glm::dot(s.aimer->forward(),
                                                   glm::normalize(z.children().front()->position() - s.aimer->position())))),
                  0.0f, 5.0f);
    } else if (std::string(c.expect) == "still") {
      EXPECT_NEAR(after, before, 0.01f);
    } else {
      EXPECT_LT(after, before * 0.5f);
    }
  }
}

TEST(LookAtEnemy, ThePlayersStrengthScalesTheConeAndTheTurnAtOnce) {
  // A zombie 30 degrees off: inside the 40-degree cone at normal, outside low's 24.
  struct Case {
    AimAssist setting;
    float lookSpeed, maxAngle;
    bool turns;
  };
  const Case cases[] = {
      {AimAssist::Off, 4.0f, 40.0f, false},
      {AimAssist::Low, 2.0f, 24.0f, false},
      {AimAssist::Normal, 4.0f, 40.0f, true},
      {AimAssist::Strong, 7.0f, 54.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(aimAssistName(c.setting));
    AimRig s;
    const float r = glm::radians(30.0f);
    SceneObject& z = s.zombie(s.eye->position() + glm::vec3(10.0f * std::sin(r), -1.6f, -10.0f * std::cos(r)));
    s.frames(1);
    // Changed mid-run, as the options screen does: the next frame already pulls with it.
    PlayerOptions o = s.world().settings().get();
    o.aimAssist = c.setting;
    s.world().settings().change(o);
    s.aim->allEnemiesList = {&z};
    s.frames(30);
    if (c.setting != AimAssist::Off) {
      EXPECT_FLOAT_EQ(s.look->lookSpeed, c.lookSpeed);
      EXPECT_FLOAT_EQ(s.look->maxAngle, c.maxAngle);
    }
    if (c.turns) {
      EXPECT_GT(s.aimerYawOff(), 20.0f);
    } else {
      EXPECT_LT(s.aimerYawOff(), 0.5f);
    }
  }
  // Back from off to normal: the same component takes the pull up again.
  AimRig s;
  const float r = glm::radians(30.0f);
  SceneObject& z = s.zombie(s.eye->position() + glm::vec3(10.0f * std::sin(r), -1.6f, -10.0f * std::cos(r)));
  PlayerOptions o = s.world().settings().get();
  o.aimAssist = AimAssist::Off;
  s.world().settings().change(o);
  s.aim->allEnemiesList = {&z};
  s.frames(10);
  EXPECT_LT(s.aimerYawOff(), 0.5f);
  o.aimAssist = AimAssist::Normal;
  s.world().settings().change(o);
  s.frames(30);
  EXPECT_GT(s.aimerYawOff(), 20.0f);
}

TEST(AimAtBarrel, TheBarrelTakesTheAimUntilItBurstsAndNotAfter) {
  AimRig s;
  MetalBarrel& barrel = s.barrel({0.0f, 0.45f, 20.0f});
  barrel.object().add<AimAtBarrel>().radius = 3.0f;  // the zone, as the game's barrels have it
  SceneObject& z = s.zombie({0.0f, 0.0f, 10.0f});
  s.aim->allEnemiesList = {&z};
  s.frames(2);
  EXPECT_EQ(s.look->enemy.get(), z.children().front());

  s.player->setPosition({0.0f, 0.0f, 21.0f});  // into the barrel's zone
  s.frames(2);
  EXPECT_FALSE(s.aim->wait);
  EXPECT_EQ(s.key(keys::kBarrelTutorial), 1);
  EXPECT_EQ(s.look->enemy.get(), barrel.object().findChild("AimPoint"));

  barrel.Crushing();
  EXPECT_TRUE(s.aim->wait) << "the blast gives the aim back to the zombies";
  s.frames(2);
  EXPECT_EQ(s.look->enemy.get(), z.children().front());

  s.player->setPosition({0.0f, 0.0f, 40.0f});
  s.frames(2);
  s.player->setPosition({0.0f, 0.0f, 21.0f});  // back in after the burst: nothing changes
  s.frames(2);
  EXPECT_TRUE(s.aim->wait);
  EXPECT_EQ(s.look->enemy.get(), z.children().front());
}

TEST(FindClosest, APainkillerAddsThirtyOnceAndTheButtonGoes) {
  ZombieScene s;
  SceneObject& button = s.make("PainKiller");
  s.frames(1);
  s.health->health = 90;
  s.aim->PainKillerUsed(&button);
  EXPECT_EQ(s.health->health, 120) << "no ceiling at 100";
  EXPECT_FALSE(button.activeSelf());
  s.aim->PainKillerUsed(&button);
  EXPECT_EQ(s.health->health, 120) << "one a mission";
}

}  // namespace
}  // namespace dm::test
