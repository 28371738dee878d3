// The weapon catalogue: the shipped table, its groups and what sets its guns apart; bad rows
// told and standing in for built-in figures; the gameplay scene carrying the stored choices.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/weapons/weapon_catalogue.h"
#include "engine/core/world.h"
#include "player/weapon_selector.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

// Checks the weapon table three ways: the shipped weapons.toml, a faulty text given to the parser,
// and a running GamePlay scene that starts from indices put in the store. Guns are mostly compared
// with rifle 0 and not with fixed figures, so the table can be retuned while its groups keep their
// character. Complaints about rows or indices are read back from a Log.
std::size_t logged(const Log& log, LogLevel level) {
  std::size_t n = 0;
  for (const LogLine& l : log.lines()) n += l.level == level;
  return n;
}

// Returns a pointer into rows, good only while that vector lives and is not resized, or null when
// no row has the name.
const GunRow* byObject(const std::vector<GunRow>& rows, std::string_view object) {
  for (const GunRow& g : rows)
    if (g.object == object) return &g;
  return nullptr;
}

// A clip played at fireSpeed lasts fireClip / fireSpeed, and this is the inverse: a clip of 0.5 s
// at speed 2 gives 4 shots a second. fireClip must not be 0.
float shotsASecond(const GunRow& g) { return g.fireSpeed / g.fireClip; }

TEST(WeaponCatalogue, TheShippedTableHoldsTheArmorysGroupsAndTheSideMissionsGuns) {
  Log log;
  const WeaponCatalogue c = loadWeaponCatalogue(std::filesystem::path(dataDir()) / "weapons.toml", log);
  EXPECT_EQ(log.lines().size(), 0u) << (log.lines().empty() ? "" : log.lines()[0].text);
  ASSERT_GT(c.rifles.size(), static_cast<std::size_t>(kFirstMachineGun));
  EXPECT_FALSE(c.pistols.empty());
  EXPECT_FALSE(c.melee.empty());
  EXPECT_FALSE(c.grenades.empty());
  // A rifle's kind must agree with its position in the list, so moving a row across a group
  // boundary in the table fails here.
  for (std::size_t i = 0; i < c.rifles.size(); ++i)
    EXPECT_EQ(c.rifles[i].kind, rifleListKind(static_cast<int>(i))) << c.rifles[i].object;
  // The side missions count kills under these guns' names.
  EXPECT_NE(byObject(c.pistols, keys::kRevolverKills), nullptr);
  EXPECT_EQ(byObject(c.rifles, keys::kShotgun2Kills)->kind, GunKind::Shotgun);
  EXPECT_EQ(byObject(c.rifles, keys::kSCrifleKills)->kind, GunKind::Rifle);
  // One set serves both lists, so a pistol may not reuse a rifle's name either; insert() reports
  // false for a name already present.
  std::set<std::string> names;
  for (const auto* list : {&c.rifles, &c.pistols})
    for (const GunRow& g : *list) EXPECT_TRUE(names.insert(g.object).second) << g.object;
}

TEST(WeaponCatalogue, ShotgunsSprayMachineGunsRattleAndPistolsHitWhereTheyPoint) {
  Log log;
  const WeaponCatalogue c = loadWeaponCatalogue(std::filesystem::path(dataDir()) / "weapons.toml", log);
  const GunRow& rifle = c.rifles[0];
  for (const GunRow& g : c.rifles) {
    SCOPED_TRACE(g.object);
    switch (g.kind) {
      case GunKind::Shotgun:
        EXPECT_GE(g.pellets, 8);
        EXPECT_GE(g.spreadAim, rifle.spreadHip) << "a shotgun sprays even down its sights";
        EXPECT_LT(g.range, rifle.range);
        break;
      case GunKind::MachineGun:
        EXPECT_GE(shotsASecond(g), 1.8f * shotsASecond(rifle));
        EXPECT_GE(g.magazine, 3 * rifle.magazine);
        break;
      default:
        EXPECT_EQ(g.pellets, 1);
        break;
    }
  }
  for (const GunRow& p : c.pistols) {
    // The machine pistol is exempt from having to be tighter than rifle 0 from the hip.
    if (p.object != "arms@machinepistol") {
      EXPECT_LT(p.spreadHip, rifle.spreadHip) << p.object;
    }
  }
}

TEST(WeaponCatalogue, ABadRowIsToldAndPlaysOnTheBuiltInFigures) {
  Log log;
  // Rifle 1 has two bad figures, rifle 2 repeats its name, and there is no melee row at all.
  const WeaponCatalogue c = parseWeaponCatalogue(R"([poses]
[[rifle]]
object = "arms@a"
pellets = -2
fire_clip = 0
[[rifle]]
object = "arms@a"
magazine = 30
[[pistol]]
object = "arms@p"
)",
                                                 "w.toml", log);
  ASSERT_EQ(c.rifles.size(), 2u);
  EXPECT_EQ(c.rifles[0].pellets, 1);
  EXPECT_FLOAT_EQ(c.rifles[0].fireClip, GunRow{}.fireClip) << "a clip of no length would fire every frame";
  // The suffix counts from 1, like the rows in the messages, so index 1 becomes rifle2.
  EXPECT_EQ(c.rifles[1].object, "arms@a-rifle2") << "two guns cannot share a kill counter";
  EXPECT_EQ(c.rifles[1].magazine, 30);
  EXPECT_EQ(c.melee.size(), 1u) << "a category left out keeps its built-in weapon";
  std::string all;
  for (const LogLine& l : log.lines()) all += l.text + "\n";
  EXPECT_NE(all.find("w.toml: rifle 1: pellets"), std::string::npos) << all;
  EXPECT_NE(all.find("fire_clip"), std::string::npos) << all;
  EXPECT_NE(all.find("another weapon's name"), std::string::npos) << all;
}

TEST(WeaponCatalogue, TheMissionCarriesTheStoredChoicesAndClampsOnesOutOfTheirLists) {
  struct Case {
    int rifle, pistol;
    const char* shown;
    std::size_t warnings;
  };
  // In the second case 99 is clamped to the last rifle and -3 to pistol 0, with one warning for
  // each.
  for (const Case c : {Case{2, 1, "arms@assault", 0}, Case{99, -3, "arms@heavymg", 2}}) {
    WorldOptions options;
    options.echoLog = false;
    World w(options);
    registerContent(w);
    w.store().setInt(keys::kCurrentRifle, c.rifle);
    w.store().setInt(keys::kCurrentPistol, c.pistol);
    ASSERT_TRUE(w.loadSceneNow("GamePlay"));
    // 40 frames are two thirds of a second, which gives the scene time to bring the chosen gun
    // out.
    for (int f = 0; f < 40; ++f) w.step(1.0f / 60.0f);
    EXPECT_TRUE(w.findAny(c.shown)->activeSelf()) << c.shown;
    EXPECT_EQ(w.log().count("loadout: \""), c.warnings);
    EXPECT_EQ(logged(w.log(), LogLevel::Error), 0u);
    const weaponselector* s = w.findComponent<weaponselector>();
    ASSERT_NE(s, nullptr);
    // Neither case ends on rifle 0, so the chosen rifle adds a flag of its own.
    EXPECT_EQ(std::count(s->HaveWeapons.begin(), s->HaveWeapons.end(), true), 5) << "rifle 0 and the four chosen";
  }
}

}  // namespace
}  // namespace dm::content
