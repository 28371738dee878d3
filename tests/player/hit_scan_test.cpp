// The shot's rays: damage truncated for zombies, pellets, the order in which a bullet and a
// melee swing hurt and report, tracers, and impact effects by surface.
#include <map>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "player/trigger_damage.h"
#include "tests/player/gun_range.h"

namespace dm::test {
namespace {

// Every impact template the firer names, each counting the copies made of it.
struct Impacts {
  // Defines the templates so that making a copy also counts it. The callbacks hold `this`, so the
  // object must stay where it is for as long as the range can still make copies.
  explicit Impacts(GunRange& range) {
    raycastfire& f = *range.firer;
    f.lineprefab = "Tracer";
    f.impactnormal = "ImpactNormal";
    f.impactconcrete = "ImpactConcrete";
    f.impactwood = "ImpactWood";
    f.impactblood = "ImpactBlood";
    f.impactwater = "ImpactWater";
    f.impactmetal = "ImpactMetal";
    f.impactglass = "ImpactGlass";
    f.impactmelee = "ImpactMelee";
    f.impactnodecal = "ImpactNodecal";
    for (const char* name : {"Tracer", "ImpactNormal", "ImpactConcrete", "ImpactWood", "ImpactBlood", "ImpactWater",
                             "ImpactMetal", "ImpactGlass", "ImpactMelee", "ImpactNodecal"}) {
      range.scene.world().templates().define(name, [this, name](World& w) -> SceneObject& {
        ++made[name];
        return w.create(name);
      });
    }
  }
  // Tracers are left out because they mark the shot's path; the tests check them separately from
  // the effects on surfaces.
  int total() const {
    int n = 0;
    for (const auto& [name, count] : made)
      if (name != "Tracer") n += count;
    return n;
  }
  // Looking up a name that was never made yields 0, so tests can compare a missing effect
  // directly.
  std::map<std::string, int> made;
};

TEST(HitScan, AZombieTakesTheDamageTruncatedOncePerPellet) {
  struct Case {
    int pellets;
    float damage;
    int healthAfter;
  };
  // The fraction is dropped for each pellet, not from the sum. One pellet of 49.9 takes 49 and
  // leaves 951; eight of 10.75 take 10 each and leave 920, where truncating the total of 86 would
  // leave 914. With no pellets there is no ray, no effect and no report.
  for (const Case c : {Case{1, 49.9f, 951}, Case{8, 10.75f, 920}, Case{0, 50.0f, 1000}}) {
    GunRange range;
    Impacts impacts(range);
    AiAgent& zombie = range.zombie(10.0f, 1000);
    range.scene.frames(1);
    range.firer->projectilecount = c.pellets;
    range.firer->damage = c.damage;
    // The spread has to stay small enough for each of the eight pellets to meet the 1 m wide head
    // box at 10 m, or the counts below fall short.
    range.firer->inaccuracy = 0.01f;
    range.firer->fire();
    EXPECT_EQ(zombie.health, c.healthAfter) << c.pellets << " pellets of " << c.damage;
    EXPECT_EQ(range.firer->raysCast(), static_cast<std::uint64_t>(c.pellets));
    EXPECT_EQ(impacts.made["Tracer"], c.pellets) << "a tracer per pellet";
    EXPECT_EQ(impacts.made["ImpactBlood"], c.pellets) << "an effect per pellet";
    EXPECT_EQ(range.reports.size(), static_cast<std::size_t>(c.pellets)) << "a report per pellet";
  }
}

TEST(HitScan, AZombieWhoseBodyIsOnItsRootIsStillHurtThroughItsHitShapes) {
  GunRange range;
  Impacts impacts(range);
  AiAgent& zombie = range.zombie(10.0f, 100);
  {
    // The body now sits on the root while the struck shape, its "Zombie" tag and its HitEffect sit
    // on the head. Going by the body's object instead of the shape's would miss both the tag and
    // the report.
    World::Batch batch(range.scene.world());
    auto& body = zombie.object().add<RigidBody>();  // one kinematic body moves the whole figure
    body.isKinematic = true;
    body.useGravity = false;
  }
  range.scene.frames(1);
  range.firer->inaccuracy = 0.0f;
  range.firer->damage = 30.0f;
  range.firer->fire();
  EXPECT_EQ(zombie.health, 70);
  EXPECT_EQ(range.reports.size(), 1u);
  EXPECT_EQ(impacts.made["ImpactBlood"], 1);
  // A swing at a zombie 10 m away must add no report; the melee tests that do connect stand their
  // target at 2 m.
  range.firer->fireMelee();
  EXPECT_EQ(range.reports.size(), 1u) << "out of the blade's reach";
}

TEST(HitScan, ABulletPushesTheBodyItStrikesAlongTheShot) {
  GunRange range;
  SceneObject& crate = range.block(5.0f, "wood");
  {
    World::Batch batch(range.scene.world());
    auto& body = crate.add<RigidBody>();
    body.mass = 2.0f;
    body.useGravity = false;
  }
  range.scene.frames(1);
  // Without spread the shot runs straight down negative z through the middle of the crate, so the
  // push should have almost no sideways part.
  range.firer->inaccuracy = 0.0f;
  range.firer->force = 500.0f;
  range.firer->fire();
  // The push shows as velocity only once physics has stepped.
  range.scene.frames(2);
  const glm::vec3 v = crate.get<RigidBody>()->velocity();
  EXPECT_LT(v.z, -1.0f) << "pushed away down the shot";
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
}

TEST(HitScan, ABulletHurtsBeforeItReportsAndAMeleeSwingReportsBeforeItHurts) {
  GunRange range;
  AiAgent& zombie = range.zombie(2.0f, 50);
  range.scene.frames(1);
  range.firer->damage = 50.0f;
  range.firer->inaccuracy = 0.0f;
  range.firer->fire();
  ASSERT_EQ(range.reports.size(), 1u);
  // The report notes the health at the moment it arrives: 50 less 50 is already 0 for the bullet,
  // while the melee report below still finds the full 50.
  EXPECT_EQ(range.reports[0], 0) << "the zone sees the killing bullet's damage: a counted kill";

  AiAgent& second = range.zombie(2.0f, 50);
  // Both zombies stand at the same spot, so the first has to go or it could take the swing meant
  // for the second.
  zombie.object().setActive(false);
  range.scene.frames(1);
  range.firer->fireMelee();
  ASSERT_EQ(range.reports.size(), 2u);
  EXPECT_EQ(range.reports[1], 50) << "the zone hears of the swing before it lands";
  EXPECT_EQ(second.health, 0);
}

TEST(HitScan, EachSurfaceLeavesItsOwnEffectAndUnknownTagsOnlyATracer) {
  struct Case {
    const char* tag;
    const char* effect;  // null: none
  };
  // Tags and effects don't pair by name throughout: "flesh" shares the blood effect and "Untagged"
  // gets the normal one. The last two tags stop the ray, and so leave a tracer, but no mark.
  const Case cases[] = {{"Untagged", "ImpactNormal"}, {"concrete", "ImpactConcrete"}, {"nodecal", "ImpactNodecal"},
                        {"metal", "ImpactMetal"},     {"wood", "ImpactWood"},         {"water", "ImpactWater"},
                        {"glass", "ImpactGlass"},     {"flesh", "ImpactBlood"},       {"Player", nullptr},
                        {"BarrelChunk", nullptr}};
  for (const Case& c : cases) {
    GunRange range;
    Impacts impacts(range);
    SceneObject& wall = range.block(5.0f, c.tag);
    range.scene.frames(1);
    range.firer->inaccuracy = 0.0f;
    range.firer->fire();
    EXPECT_EQ(impacts.made["Tracer"], 1) << c.tag;
    EXPECT_EQ(impacts.total(), c.effect ? 1 : 0) << c.tag;
    if (!c.effect) continue;
    EXPECT_EQ(impacts.made[c.effect], 1) << c.tag;
    // Copies are numbered by name, so the first one made of a template ends in 1.
    SceneObject* mark = range.scene.world().findAny(std::string(c.effect) + "1");
    ASSERT_NE(mark, nullptr) << c.tag;
    EXPECT_EQ(mark->parent(), &wall) << "the mark moves with what it is on";
    // The face that is struck looks back at the firer along positive z, so a dot product of 1
    // means the mark's up matches that normal.
    EXPECT_NEAR(glm::dot(mark->up(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f) << "its up along the surface's normal";
  }
}

TEST(HitScan, AMissLeavesNothingAndAMeleeSwingOnAnythingElseSendsItsBlowUpTheParents) {
  GunRange range;
  Impacts impacts(range);
  range.scene.frames(1);
  // The range has no target yet, so both attacks meet nothing; even the tracer depends on a hit.
  range.firer->fire();
  range.firer->fireMelee();
  EXPECT_EQ(impacts.made["Tracer"], 0);
  EXPECT_EQ(impacts.total(), 0);

  struct Crate : Component {
    DM_COMPONENT(Crate)
   public:
    float taken = 0.0f;
    void Damage(float amount) { taken += amount; }
    static void reflect(TypeBuilder<Crate>& t) { t.message("Damage", &Crate::Damage); }
  };
  // The handler is on the holder, which has no collider, and the collider is on the board, which
  // has no handler. The damage can only arrive by passing from the struck board to its parent.
  SceneObject& holder = range.scene.make("CrateStack");
  auto& crate = holder.add<Crate>();
  SceneObject& board = range.block(2.0f, "wood");
  board.setParent(&holder, true);
  range.scene.frames(1);
  range.firer->fireMelee();
  // `taken` adds up the blows, so exactly 50 also shows that the swing was delivered once.
  EXPECT_FLOAT_EQ(crate.taken, 50.0f);
  EXPECT_EQ(impacts.made["ImpactMelee"], 1);
}

}  // namespace
}  // namespace dm::test

namespace dm::test {
namespace {

// Flesh that counts the "Damage" it is sent.
class Flesh : public Component {
  DM_COMPONENT(Flesh)
 public:
  // Kept as a float so the fractions that a zombie loses at each step add up here.
  float taken = 0.0f;
  void Damage(float amount) { taken += amount; }
  static void reflect(TypeBuilder<Flesh>& t) { t.message("Damage", &Flesh::Damage); }
};

TEST(DamageZone, ZombiesTakeWholePointsAStepAndFleshTakesTheFractions) {
  struct Case {
    float damage;      // a second
    int zombieLoss;    // over one second of steps of 0.02 s
    float fleshTaken;
  };
  // At 30 a second a 0.02 s step is worth 0.6, which truncates to 0 for a zombie, so it is never
  // hurt, while flesh collects 0.6 fifty times for 30. At 50 a second a step is worth a whole
  // point and both lose 50.
  for (const Case c : {Case{30.0f, 0, 30.0f}, Case{50.0f, 50, 50.0f}, Case{0.0f, 0, 0.0f}}) {
    GunRange range;
    World& w = range.scene.world();
    AiAgent& zombie = range.zombie(30.0f, 1000);
    triggerdamage* zone = nullptr;
    Flesh* flesh = nullptr;
    {
      World::Batch batch(w);
      SceneObject& blade = range.scene.make("Chainsaw");
      blade.setPosition({0.0f, 1.6f, -30.0f});
      auto& body = blade.add<RigidBody>();
      body.isKinematic = true;
      auto& reach = blade.add<BoxCollider>();
      reach.isTrigger = true;
      // The zone is a 3 m cube centred on the zombie's head, and the victim is half a metre aside,
      // so both stay inside it without moving.
      reach.size = glm::vec3(3.0f);
      zone = &blade.add<triggerdamage>();
      zone->damage = c.damage;
      zone->setOn = true;
      SceneObject& victim = range.scene.make("Victim");
      victim.setPosition({0.5f, 1.6f, -30.0f});
      victim.setTag("flesh");
      victim.add<BoxCollider>().size = glm::vec3(0.3f);
      flesh = &victim.add<Flesh>();
    }
    range.scene.frames(1);
    // Taken after the first frame, in which the zone may already have done damage, so only the
    // measured second counts.
    const int before = zombie.health;
    const float fleshBefore = flesh->taken;
    const std::uint64_t steps = w.clock().physicsStepCount;
    range.scene.seconds(1.0);
    // The second may hold a step more or less than expected, so the losses are scaled by the
    // physics time that really passed.
    const float stepped = static_cast<float>(w.clock().physicsStepCount - steps) * w.clock().physicsStepLength;
    // The allowance is one step's damage plus a little for rounding: 1.01 at 50 a second, 0.61 at
    // 30.
    const float oneStep = c.damage * w.clock().physicsStepLength + 0.01f;  // the stays are counted from the next step
    EXPECT_NEAR(static_cast<float>(before - zombie.health), static_cast<float>(c.zombieLoss) * stepped, oneStep) << c.damage;
    EXPECT_NEAR(flesh->taken - fleshBefore, c.fleshTaken * stepped, oneStep) << c.damage;
    zone->setOn = false;
    const int off = zombie.health;
    // Ten physics steps would take 10 points at 50 a second, so a zone that was still working
    // would show clearly.
    range.scene.seconds(0.2);
    EXPECT_EQ(zombie.health, off) << "switched off, it hurts nothing";
  }
}

}  // namespace
}  // namespace dm::test
