// Hit zones and the kill book: what each damage source's order of damage and report books, one
// kill per zombie however many reports reach it, the body's removal, and the kill's gore; and
// where a hit's points show.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"
#include "tests/support/zombie_scene.h"
#include "zombies/kill_book.h"
#include "zombies/points_popup.h"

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
    EXPECT_EQ(s.shown("headpoints"), c.headpoints);
    EXPECT_EQ(s.shown("bodypoints"), c.bodypoints);
    EXPECT_EQ(s.shown("headeffect"), c.headeffect);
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

TEST(KillBook, CorpsesFallingTogetherGoOneAFrame) {
  // Three heads shot in one frame, then a lone one a second later: the three bodies go 1.5 s
  // after their kill, a frame apart; the lone one 1.5 s after its own, not behind them.
  ZombieScene s;
  std::vector<std::string> names;
  std::vector<SceneObject*> zombies;
  for (int i = 0; i < 4; ++i) {
    SceneObject& z = s.zombie({2.0f * static_cast<float>(i), 0.0f, 0.0f});
    names.push_back(z.name());
    zombies.push_back(&z);
  }
  s.frames(1);
  const double start = s.world().clock().gameTime;
  for (int i = 0; i < 3; ++i) strike(s, *zombies[i], {Source::Bullet, "Head", 150});
  std::vector<double> gone(4, -1.0);
  for (int f = 0; f < 240; ++f) {
    if (f == 60) strike(s, *zombies[3], {Source::Bullet, "Head", 150});
    s.frames(1);
    for (int i = 0; i < 4; ++i)
      if (gone[i] < 0.0 && !s.world().findAny(names[i])) gone[i] = s.world().clock().gameTime - start;
  }
  const double frame = s.frameTime();
  EXPECT_NEAR(gone[0], kBodyRemovalDelay, frame + 1e-6);
  EXPECT_NEAR(gone[1] - gone[0], frame, 1e-6);
  EXPECT_NEAR(gone[2] - gone[1], frame, 1e-6);
  EXPECT_NEAR(gone[3], 1.0 + kBodyRemovalDelay, frame + 1e-6);
  EXPECT_EQ(s.key(keys::kTotalKilledZombies), 4);
}

TEST(PointsPopupPlacement, TheTextFollowsTheCameraAsItTurnsAndRises) {
  // A popup straight ahead shows at the canvas's middle; once the eye's parent turns the eye
  // away to the left, it shows right of the middle; a second popup placed in the same frame
  // as the turn shows the same way.
  SceneTest t;
  World& w = t.world();
  SceneObject& rig = w.create("Rig");
  SceneObject& eye = w.create("Eye", &rig);
  eye.add<Camera>();
  w.create("Canvas").add<Canvas>().referenceSize = {1280.0f, 720.0f};
  auto popup = [&](const char* name) -> SceneObject& {
    SceneObject& o = w.create(name);
    o.setPosition({0.0f, 0.0f, -10.0f});
    auto& p = o.add<PointsPopup>();
    p.rise = 0.0f;
    p.lifetime = 10.0f;
    return o;
  };
  popup("First");
  t.frames(1);
  auto at = [&](const char* name) { return w.findAny(std::string(name) + "Text")->get<UiRect>()->offset; };
  EXPECT_NEAR(at("First").x, 640.0f, 0.5f);
  EXPECT_NEAR(at("First").y, 360.0f, 0.5f);
  rig.setRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0)));  // the eye looks left of it
  popup("Second");
  t.frames(1);
  EXPECT_GT(at("First").x, 700.0f);
  EXPECT_NEAR(at("Second").x, at("First").x, 0.5f);
  EXPECT_NEAR(at("First").y, 360.0f, 0.5f);
}

}  // namespace
}  // namespace dm::test
