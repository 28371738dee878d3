// Hit zones and the kill book: what each damage source's order of damage and report books, one
// kill per zombie however many reports reach it, the body's removal, and the kill's gore.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progress/keys.h"
#include "tests/support/zombie_scene.h"
#include "zombies/kill_book.h"

namespace dm::test {
namespace {

// Stands in for the loadout's component of that name: the gun in hand, read by name.
class CheckActiveWeapon : public Component {
  DM_COMPONENT(CheckActiveWeapon)
 public:
  ObjectRef CurrentActiveGun;
  static void reflect(TypeBuilder<CheckActiveWeapon>& t) {
    t.field("CurrentActiveGun", &CheckActiveWeapon::CurrentActiveGun);
  }
};

enum class Source { Bullet, Melee, Barrel, Grenade };

struct Blow {
  Source source;
  const char* part;  // the struck collider; blasts always take the head zone
  int damage;
};

// Each source hurts and reports in its own order, as the guns and blasts do.
void strike(ZombieScene& s, SceneObject& zombie, const Blow& b) {
  SceneObject& struck = *zombie.findDescendant(b.source == Source::Barrel || b.source == Source::Grenade ? "Head" : b.part);
  HitEffect* zone = struck.get<HitEffect>();
  AiAgent& agent = *struck.getInParent<AiAgent>();
  switch (b.source) {
    case Source::Bullet:
      if (zone) zone->Parent = &struck.root();
      agent.Damage(b.damage);
      if (zone) zone->GotHit();
      break;
    case Source::Melee:
      if (zone) zone->GotHit();
      agent.Damage(b.damage);
      break;
    case Source::Barrel:
    case Source::Grenade:
      zone->Parent = &struck.root();
      zone->GotHit();
      agent.Damage(b.damage);
      if (agent.health <= 0)
        bookKill(s.world(), struck.root(), b.source == Source::Barrel ? KillCause::Barrel : KillCause::Grenade);
      break;
  }
}

TEST(HitZones, EachSourceBooksWhatItsOrderAllowsAndAZombieDiesOnce) {
  struct Case {
    const char* name;
    int health;
    std::vector<Blow> blows;
    int headpoints, bodypoints, headeffect;
    bool headshotSound;
    int kills, barrel, grenade, cash, gun;
    bool removed;
  };
  const Case cases[] = {
      {"a bullet kills on the head", 100, {{Source::Bullet, "Head", 150}}, 1, 0, 1, true, 1, 0, 0, 100, 1, true},
      {"a bullet kills on the body", 100, {{Source::Bullet, "Torso", 150}}, 0, 1, 0, false, 1, 0, 0, 100, 1, true},
      {"a bullet kills on a limb", 100, {{Source::Bullet, "LowerArmLeft", 150}}, 0, 0, 0, false, 0, 0, 0, 0, 0, false},
      {"a melee killing blow", 100, {{Source::Melee, "Torso", 150}}, 0, 1, 0, false, 0, 0, 0, 0, 0, false},
      {"a melee kill, then a blow on the corpse's head",
       100, {{Source::Melee, "Torso", 150}, {Source::Melee, "Head", 10}}, 1, 1, 1, true, 1, 0, 0, 100, 1, true},
      {"eight pellets into one body", 100, std::vector<Blow>(8, Blow{Source::Bullet, "Torso", 30}),
       0, 8, 0, false, 1, 0, 0, 100, 1, true},
      {"a barrel's blast that it survives", 1000, {{Source::Barrel, "Head", 300}}, 1, 0, 0, false, 0, 0, 0, 0, 0, false},
      {"a barrel's blast kills, then a bullet on the corpse",
       100, {{Source::Barrel, "Head", 300}, {Source::Bullet, "Torso", 20}}, 1, 1, 0, false, 0, 1, 0, 0, 0, true},
      {"a bullet kills, then a grenade catches the corpse",
       100, {{Source::Bullet, "Head", 150}, {Source::Grenade, "Head", 300}}, 2, 0, 1, true, 1, 0, 0, 100, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZombieScene s;
    SceneObject& gun = s.make("arms@revolver");
    s.make("Loadout").add<CheckActiveWeapon>().CurrentActiveGun = &gun;
    SceneObject& z = s.zombie({}, c.health);
    const std::string name = z.name();
    s.frames(1);
    for (const Blow& b : c.blows) strike(s, z, b);
    EXPECT_EQ(s.spawned["headpoints"], c.headpoints);
    EXPECT_EQ(s.spawned["bodypoints"], c.bodypoints);
    EXPECT_EQ(s.spawned["headeffect"], c.headeffect);
    EXPECT_EQ(s.played("headshot"), c.headshotSound);
    EXPECT_EQ(s.key(keys::kTotalKilledZombies), c.kills);
    EXPECT_EQ(s.key(keys::kKilledByBarrel), c.barrel);
    EXPECT_EQ(s.key(keys::kKilledByGrenade), c.grenade);
    EXPECT_EQ(s.key(keys::kCash), c.cash);
    EXPECT_EQ(s.key("arms@revolver"), c.gun);
    EXPECT_LE(c.kills + c.barrel + c.grenade, 1);
    s.seconds(kBodyRemovalDelay - 0.1);
    EXPECT_NE(s.world().findAny(name), nullptr) << "taken away early";
    s.seconds(0.2);
    EXPECT_EQ(s.world().findAny(name) == nullptr, c.removed);
  }
}

TEST(HitZones, AKillKnocksTheHeadOffOneTimeInFourAndShowsTheBrokenPieces) {
  ZombieScene s;
  int headsOff = 0;
  constexpr int kKills = 400;
  for (int i = 0; i < kKills; ++i) {
    SceneObject& z = s.zombie();
    auto& script = *z.get<ZombieScript>();
    script.Breakable = &s.make("Broken", &z);
    script.Breakable.get()->setActive(false);
    script.ParentToHide = &s.make("Whole", &z);
    strike(s, z, {Source::Bullet, "Torso", 500});
    headsOff += script.head.get()->activeSelf() ? 0 : 1;
    ASSERT_TRUE(script.Breakable.get()->activeSelf());
    ASSERT_FALSE(script.ParentToHide.get()->activeSelf());
  }
  EXPECT_GT(headsOff, kKills / 4 - 40);
  EXPECT_LT(headsOff, kKills / 4 + 40);
  EXPECT_EQ(s.key(keys::kTotalKilledZombies), kKills);
}

TEST(HitZones, DestroyZombieTakesOnePieceAndTheOneThatHangsFromIt) {
  ZombieScene s;
  for (int i = 0; i < 60; ++i) {
    SceneObject& z = s.zombie();
    auto& script = *z.get<ZombieScript>();
    const bool forearmGone = i % 3 == 0;
    if (forearmGone) script.Parts[4].get()->setActive(false);  // lost before the call
    script.DestroyZombie();
    int hidden = 0;
    for (const ObjectRef& p : script.Parts) hidden += p.get()->activeSelf() ? 0 : 1;
    for (int second : {2, 4, 6})
      if (!script.Parts[second].get()->activeSelf()) {
        EXPECT_FALSE(script.Parts[second - 1].get()->activeSelf());
      }
    EXPECT_GE(hidden, forearmGone ? 2 : 1);
    EXPECT_LE(hidden, forearmGone ? 4 : 2);
  }
  // Short lists and no list at all: nothing to pair, nothing breaks.
  SceneObject& z = s.zombie();
  auto& script = *z.get<ZombieScript>();
  script.Parts.resize(3);
  for (int i = 0; i < 10; ++i) script.DestroyZombie();
  script.Parts.clear();
  script.DestroyZombie();
}

TEST(KillBook, BooksAZombieOnceWhateverReportsIt) {
  ZombieScene s;
  SceneObject& a = s.zombie();
  SceneObject& b = s.zombie();
  EXPECT_TRUE(bookKill(s.world(), a, KillCause::Grenade));
  EXPECT_FALSE(bookKill(s.world(), a, KillCause::HitZone));
  EXPECT_FALSE(bookKill(s.world(), a, KillCause::Barrel));
  EXPECT_TRUE(bookKill(s.world(), b, KillCause::HitZone));
  EXPECT_EQ(s.key(keys::kKilledByGrenade) + s.key(keys::kKilledByBarrel) + s.key(keys::kTotalKilledZombies), 2);
  EXPECT_EQ(s.key(keys::kCash), 100);
  EXPECT_EQ(s.world().log().count("no CheckActiveWeapon"), 1u);  // told once, the kill booked all the same
}

}  // namespace
}  // namespace dm::test
