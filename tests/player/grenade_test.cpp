// The hand grenade: the throw's cost and refusal, the launch, the fuse, the blast's heads booked
// once into "KilledByGrenade", and the explosion effect's push, hurt and sound.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/animation.h"
#include "engine/media/ui.h"
#include "player/explosion_force.h"
#include "player/grenade.h"
#include "player/throw_grenade.h"
#include "progress/keys.h"
#include "tests/support/zombie_scene.h"
#include "zombies/kill_book.h"

namespace dm::test {
namespace {

// Stands in for the guns' selector: only its grenade count matters here.
class weaponselector : public Component {
  DM_COMPONENT(weaponselector)
 public:
  int grenade = 3;
  // The class is local to this test, so code outside it can reach the count only through the field
  // registered here under this name.
  static void reflect(TypeBuilder<weaponselector>& t) { t.field("grenade", &weaponselector::grenade); }
};

// The zombie scene with an explosion effect ("Boom": explosionForce at its defaults, two
// sounds) and a grenade ("Grenade": a small body with the fuse) as templates.
class GrenadeYard : public ZombieScene {
 public:
  int booms = 0;

  GrenadeYard() {
    world().templates().define("Boom", [this](World& w) -> SceneObject& {
      // Counted as the effect is built, so booms equals the number of bursts even after the
      // effects themselves are gone.
      ++booms;
      SceneObject& o = w.create("Boom");
      auto& e = o.add<explosionForce>();
      e.explodeSounds = {{"blast_a", 2.0f}, {"blast_b", 2.0f}, {"blast_c", 2.0f}};
      return o;
    });
    world().templates().define("Grenade", [](World& w) -> SceneObject& {
      SceneObject& o = w.create("Grenade");
      o.add<SphereCollider>().radius = 0.05f;
      o.add<RigidBody>().mass = 0.4f;
      o.add<grenade>().explosion = "Boom";
      return o;
    });
  }

  // Without gravity the grenade bursts where it was put, so the distances to the zombies hold. The
  // wait of 2.1 s runs just past the fuse.
  void detonateAt(glm::vec3 at) {
    world().spawn("Grenade", at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))->get<RigidBody>()->setUseGravity(false);
    seconds(2.1);
  }
};

TEST(Grenade, TheBlastHurtsEveryHeadWithinTenAndBooksEachKillOnce) {
  GrenadeYard s;
  SceneObject& a = s.zombie({2.0f, 0.0f, 0.0f});
  SceneObject& b = s.zombie({-6.0f, 0.0f, 0.0f});
  SceneObject& shot = s.zombie({0.0f, 0.0f, 7.0f});
  SceneObject& far = s.zombie({0.0f, 0.0f, 11.0f});
  s.frames(2);
  s.agent(shot).Damage(500);  // dead and paid for already
  // Booked under another cause before the blast, which must not book this zombie again: the
  // grenade's key ends at 2, for a and b, and the total stays at the 1 added here.
  bookKill(s.world(), shot, KillCause::HitZone);
  s.detonateAt({0.0f, 1.0f, 0.0f});
  EXPECT_EQ(s.booms, 1);
  // This zombie is near enough for the explosion effect to add its own damage, so only an upper
  // limit is checked; the one at 6 m takes exactly the blast.
  EXPECT_LE(s.agent(a).health, 100 - kGrenadeBlastDamage);
  EXPECT_EQ(s.agent(b).health, 100 - kGrenadeBlastDamage) << "7 m off: the blast's, not the effect's";
  EXPECT_LE(s.agent(shot).health, 100 - 500 - kGrenadeBlastDamage) << "the dead are hurt again";
  EXPECT_EQ(s.agent(far).health, 100);
  EXPECT_EQ(s.key(keys::kKilledByGrenade), 2);
  EXPECT_EQ(s.key(keys::kTotalKilledZombies), 1);
  EXPECT_EQ(s.world().findAny("Grenade"), nullptr);
}

TEST(Grenade, TheFuseRunsFromTheGrenadesStart) {
  GrenadeYard s;
  s.world().spawn("Grenade", {0.0f, 5.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The two waits end at 1.95 s and 2.05 s, on either side of a fuse of 2 s.
  s.seconds(1.95);
  EXPECT_EQ(s.booms, 0);
  s.seconds(0.1);
  EXPECT_EQ(s.booms, 1);
}

TEST(Grenade, BouncesOffTheGroundAndRollsOnThenSettles) {
  GrenadeYard s;
  {
    World::Batch batch(s.world());
    SceneObject& ground = s.make("Ground");
    ground.setPosition({0.0f, -0.5f, 0.0f});
    ground.add<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
  }
  SceneObject& g = *s.world().spawn("Grenade", {0.0f, 2.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The body gets one frame in the scene before its velocity is set.
  s.frames(1);
  g.get<RigidBody>()->setVelocity({3.0f, 0.0f, 0.0f});
  float lowest = 10.0f, highestAfter = 0.0f;
  bool landed = false;
  // Stopping before the burst also keeps the reference g valid, since the grenade is removed when
  // it goes off.
  for (int f = 0; f < 90; ++f) {  // 1.5 s, inside the fuse
    s.frames(1);
    const float y = g.position().y;
    // The ground's top is at 0 and the radius is 0.05, so a centre below 0.08 means contact.
    // Heights count as a bounce only from then on, or the 2 m start would pass for one.
    if (y < 0.08f) landed = true;
    if (landed) highestAfter = std::max(highestAfter, y);
    lowest = std::min(lowest, y);
  }
  EXPECT_TRUE(landed);
  EXPECT_GT(highestAfter, 0.15f) << "it came back up off the ground";
  EXPECT_LT(g.position().y, 0.1f) << "and settled";
  // The fall takes about 0.6 s and covers some 1.9 m at 3 m/s, so getting past 3 m needs movement
  // after the landing.
  EXPECT_GT(g.position().x, 3.0f) << "rolling on along the ground";
}

TEST(ExplosionForce, PushesAndHurtsWithinItsRadiusPerColliderAndNeverRepeatsASound) {
  GrenadeYard s;
  SceneObject& close = s.zombie({0.0f, -1.2f, 3.0f}, 1000);  // its head and torso 3 m off, arms a little more
  SceneObject& out = s.zombie({0.0f, -1.2f, 7.0f}, 1000);
  SceneObject& crate = s.make("Crate");
  {
    World::Batch batch(s.world());
    crate.setPosition({-2.0f, 0.0f, 0.0f});
    crate.add<BoxCollider>();
    crate.add<RigidBody>().useGravity = false;
  }
  s.frames(2);
  std::vector<std::string> heard;
  for (int i = 0; i < 12; ++i) {
    s.world().spawn("Boom", {0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    s.frames(1);
  }
  for (const SoundEvent& e : s.world().audio().history()) heard.push_back(e.clip.name);
  ASSERT_EQ(heard.size(), 12u);
  // With three clips and twelve blasts, a plain random draw would almost surely repeat one
  // somewhere among the eleven neighbouring pairs.
  for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_NE(heard[i], heard[i - 1]);
  // Four "Zombie"-tagged colliders (head, torso, two arm pieces) each take the effect's damage.
  EXPECT_EQ(s.agent(close).health, 1000 - 12 * 4 * 150);
  // At 7 m this zombie is outside the effect's radius and keeps its full health, while the close
  // one loses 600 a blast and goes on losing it below zero.
  EXPECT_EQ(s.agent(out).health, 1000);
  EXPECT_LT(crate.get<RigidBody>()->velocity().x, -0.1f) << "pushed away from the centre";
  s.seconds(5.1);
  EXPECT_EQ(s.world().findAny("Boom"), nullptr) << "each effect goes after waitTime";
}

TEST(ThrowGrenade, SpendsOneAThrowLaunchesAfterTheDelayAndRefusesWhileTheArmMoves) {
  GrenadeYard s;
  SceneObject& playerObject = s.make("playerController");
  auto& selector = playerObject.add<weaponselector>();
  SceneObject& arm = s.make("GrenadeArm");
  Text* count = nullptr;
  throwgrenade* thrower = nullptr;
  {
    World::Batch batch(s.world());
    auto& anim = arm.add<AnimationPlayer>();
    // The clip's 1.2 s decide the steps below: a throw 0.5 s after the first is refused, and one
    // at 1.5 s is accepted.
    anim.clips.push_back({kThrowClip, 1.2f, false});
    thrower = &arm.add<throwgrenade>();
    thrower->projectile = "Grenade";
    count = &s.make("GrenadeCount").add<Text>();
    thrower->totalGrenades = count;
    arm.setPosition({0.0f, 1.5f, 0.0f});
  }
  s.frames(1);
  EXPECT_EQ(count->text, "3");

  struct Step {
    const char* name;
    // Counted from the step before, so the five tries come at 0, 0.5, 1.5, 3.0 and 4.5 s.
    double after;  // real seconds to wait first
    int grenadesLeft;
  };
  const Step steps[] = {
      {"the first throw", 0.0, 2},
      {"again while the throw still plays", 0.5, 2},
      {"once the throw is over", 1.0, 1},
      {"the last", 1.5, 0},
      {"with none left", 1.5, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    s.seconds(st.after);
    arm.broadcast("throwstuff");
    EXPECT_EQ(selector.grenade, st.grenadesLeft);
    EXPECT_EQ(count->text, std::to_string(st.grenadesLeft));
  }
  // Three grenades left the arm, each a second after its throw, forward (-Z) and up.
  std::vector<SceneObject*> thrown;
  s.world().forEachObject([&](SceneObject& o) {
    if (o.get<grenade>()) thrown.push_back(&o);
  });
  ASSERT_FALSE(thrown.empty());
  // The third grenade left at about 4.0 s and has flown for half a second, so it still has its
  // forward speed and has not yet picked up much downward speed.
  const RigidBody& last = *thrown.back()->get<RigidBody>();
  EXPECT_LT(last.velocity().z, -5.0f);
  EXPECT_GT(last.velocity().y, -5.0f);
  // The last fuse ends near 6.0 s and this wait runs to 7.5 s. Three bursts in all show that the
  // two refused tries launched nothing.
  s.seconds(3.0);
  EXPECT_EQ(s.booms, 3);
}

}  // namespace
}  // namespace dm::test
