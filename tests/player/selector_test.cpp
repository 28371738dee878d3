// The weapon selector and the loadout: the first weapon shown, cycling among owned weapons
// and its dead ends, resupply, the HUD text, the stored choices becoming the carried weapons,
// the kill counters, and the machine-gun pickup that fires once.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "player/gameplay_inventory.h"
#include "player/weapon_trigger.h"
#include "progress/keys.h"
#include "tests/player/gun_range.h"
#include "zombies/kill_book.h"

namespace dm::test {
namespace {

// Replaces the whole set of owned weapons: the list is sized to Weapons and cleared, then the
// given indices are marked. They must lie within Weapons, as nothing checks them here.
void own(weaponselector& s, const std::vector<int>& owned) {
  s.HaveWeapons.assign(s.Weapons.size(), false);
  for (int i : owned) s.HaveWeapons[static_cast<std::size_t>(i)] = true;
}

SceneObject& weapon(const GunRange& range, int i) { return *range.selector->Weapons[static_cast<std::size_t>(i)]; }

// The two waits bracket the half second: about 0.47 s after the start the gun is still hidden, and
// 0.1 s later it is out.
TEST(WeaponSelector, TheFirstWeaponComesOutHalfASecondAfterTheStart) {
  GunRange range;
  range.scene.frames(1);
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  range.scene.seconds(0.45);
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  range.scene.seconds(0.1);
  EXPECT_TRUE(weapon(range, GunRange::kGun).activeSelf());
  EXPECT_EQ(range.check->CurrentActiveGun.get(), &weapon(range, GunRange::kGun));
  EXPECT_EQ(range.ammoText->text, "20 / 200");
}

TEST(WeaponSelector, CyclingGoesRoundTheOwnedWeaponsAndAlwaysLeavesOneInHand) {
  struct Case {
    std::vector<int> owned;
    int weapons;
    int from;
    int presses;
    int to;  // the weapon in hand afterwards
  };
  const Case cases[] = {
      {{0, 3, 7}, 10, 3, 1, 7},
      // From 7: 8, 9 (the last, not owned), round to 0, the rifle the mission started with;
      // skipping it would lose that rifle for the rest of the mission.
      {{0, 3, 7}, 10, 7, 1, 0},
      {{0, 3, 7}, 10, 7, 2, 3},
      {{0, 3, 7}, 10, 7, 3, 7},
      {{0, 3, 9}, 10, 9, 1, 0},  // from the last index the search goes on at the first
      {{0, 3, 9}, 10, 9, 2, 3},
      {{0, 3}, 10, 3, 1, 0},
      {{0}, 10, 0, 1, 0},   // nothing else owned: the weapon put away comes back
      {{0}, 10, 0, 2, 0},
      {{5}, 10, 5, 1, 5},   // index 0 not owned either: still the same weapon back
      {{0, 23, 24}, 26, 23, 1, 0},  // the weapon after index 23 is never taken
      {{0, 24, 25}, 26, 0, 1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << ", " << c.presses << " presses");
    GunRange range(c.weapons);
    range.ready();
    own(*range.selector, c.owned);
    range.selector->weaponIndex = c.from;
    // weaponIndex, the active objects and the selector's own record must all name the same
    // starting weapon, or the first press would begin from a mixed state. The 0.6 s wait lets that
    // switch finish before a key is pressed.
    for (int i = 0; i < c.weapons; ++i) weapon(range, i).setActive(i == c.from);
    range.selector->selectWeapon(c.from);  // the selector's own record of what is in hand
    range.scene.seconds(0.6);
    for (int p = 0; p < c.presses; ++p) {
      range.press("N");
      range.scene.seconds(0.6);
    }
    EXPECT_EQ(range.selector->weaponIndex, c.to);
    // Checking all the weapons catches both an empty hand and two weapons shown at once.
    for (int i = 0; i < c.weapons; ++i) EXPECT_EQ(weapon(range, i).activeSelf(), i == c.to) << "weapon " << i;
    EXPECT_FALSE(range.selector->cycleBlocked()) << "the key is free again";
  }
}

TEST(WeaponSelector, TheKeyWaitsForTheFirstWeaponAndTheGunInHandIsTheOneCredited) {
  GunRange range;
  own(*range.selector, {0, GunRange::kGun, 2});
  range.scene.frames(1);
  range.scene.seconds(0.2);
  range.press("N");  // a press before the first weapon is out changes nothing
  // Frames are run singly so that a moment with two weapons visible cannot slip by between checks.
  // The press at frame 40 comes roughly 0.9 s after the start, well after the first weapon is out.
  for (int frame = 0; frame < 90; ++frame) {
    range.scene.frames(1);
    int shown = 0;
    for (int i = 0; i < 3; ++i) shown += weapon(range, i).activeSelf() ? 1 : 0;
    EXPECT_LE(shown, 1) << "frame " << frame;
    if (frame == 40) range.press("N");  // and one afterwards goes on to the next weapon
  }
  EXPECT_EQ(range.selector->weaponIndex, 2);
  EXPECT_TRUE(weapon(range, 2).activeSelf());
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  EXPECT_FALSE(weapon(range, 0).activeSelf());
  EXPECT_EQ(range.check->CurrentActiveGun.get(), &weapon(range, 2));
  AiAgent& zombie = range.zombie(5.0f);
  range.scene.frames(1);
  zombie.Damage(500);
  // The kill is booked after the switch to weapon 2, so the count must land under arms@gun2 and
  // leave arms@gun1 at zero.
  bookKill(range.scene.world(), zombie.object(), KillCause::HitZone);
  World& w = range.scene.world();
  EXPECT_EQ(w.store().getInt("arms@gun2"), 1);
  EXPECT_EQ(w.store().getInt("arms@gun1"), 0) << "the gun put away gets no credit";
}

// The selector keeps a reserve for each weapon, while the gun holds its own ammo count. Picking up
// for weapon 2 changes only the stored reserve; picking up for the gun in hand raises both, here
// from 200 to 240.
TEST(WeaponSelector, AResupplyOfAnotherWeaponIsStoredButTellsTheGunInHandNothing) {
  GunRange range;
  range.ready();
  const int reserve = range.selector->WeaponsAmmo[GunRange::kGun];
  range.selector->PickAmmo(2, 30);
  EXPECT_EQ(range.selector->WeaponsAmmo[2], 30);
  EXPECT_EQ(range.gun->ammo, 200);
  range.selector->PickAmmo(GunRange::kGun, 40);
  EXPECT_EQ(range.selector->WeaponsAmmo[GunRange::kGun], reserve + 40);
  EXPECT_EQ(range.gun->ammo, reserve + 40);
  range.selector->PickAmmo(99, 10);  // a pickup naming no weapon: told, nothing changes
  EXPECT_EQ(range.selector->WeaponsAmmo.size(), 3u);
}

TEST(WeaponSelector, ClimbingPutsTheWeaponAwayAndItComesBackAfterTheClimb) {
  GunRange range;
  range.ready();
  range.selector->hideweapons = true;
  range.scene.seconds(0.2);
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  range.selector->hideweapons = false;
  // The weapon does not come back at once: it is still hidden 0.1 s after the flag clears and is
  // out by 0.2 s.
  range.scene.seconds(0.1);
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  range.scene.seconds(0.1);
  EXPECT_TRUE(weapon(range, GunRange::kGun).activeSelf());
}

TEST(WeaponSelector, OnALadderTheHandsStayEmptyAndAfterItTheWeaponSelectedIsTheOneInHand) {
  struct Case {
    bool cycle;     // N pressed at 0 s
    double climb;   // when the climb begins, seconds from then
    double length;  // how long it lasts
    int inHand;     // the weapon out afterwards
  };
  const Case cases[] = {
      {true, 0.1, 1.0, 2},   // the climb begins before the change is done and outlasts it
      {true, 0.3, 1.0, 2},
      {true, 0.1, 0.2, 2},   // ... and ends before it
      {true, -0.5, 2.0, 2},  // N pressed on the ladder
      {true, 0.6, 1.0, 2},   // after the change
      {false, 0.0, 0.05, GunRange::kGun},  // a touch of a ladder shorter than the put-away
      {false, 0.0, 0.14, GunRange::kGun},
      {false, 0.0, 1.0, GunRange::kGun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.cycle ? "N, " : "") << "climb at " << c.climb << " for " << c.length);
    GunRange range;
    range.ready();
    own(*range.selector, {0, GunRange::kGun, 2});
    const int steps = 180;
    const double frame = 1.0 / 60.0;
    for (int f = static_cast<int>(std::min(0.0, c.climb) / frame); f < steps; ++f) {
      const double now = f * frame;
      if (c.cycle && f == 0) range.press("N");
      const bool climbing = now >= c.climb && now < c.climb + c.length;
      range.selector->hideweapons = climbing;  // as the player controller sets it
      range.scene.frames(1);
      int shown = 0;
      for (int i = 0; i < 3; ++i) shown += weapon(range, i).activeSelf() ? 1 : 0;
      EXPECT_LE(shown, 1) << "at " << now << " s";
      // Once the put-away has had its time, nothing is in hand until the climb ends.
      if (climbing && now >= c.climb + weaponselector::kSwapDelay + frame) {
        EXPECT_EQ(shown, 0) << "on the ladder at " << now << " s";
      }
    }
    EXPECT_EQ(range.selector->weaponIndex, c.inHand);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(weapon(range, i).activeSelf(), i == c.inHand) << "weapon " << i;
  }
}

// Rifles 0..3, pistols 4..5, melee 6..7, grenades 8..9; the machine gun is weapon 12.
struct Loadout {
  // The choices are stored and the weapon lists filled before any frame runs, so the inventory
  // finds both when it starts. The ranges given to take() include both ends.
  explicit Loadout(std::initializer_list<std::pair<std::string_view, int>> choices) : range(14, true) {
    World& w = range.scene.world();
    for (const auto& [key, value] : choices) w.store().setInt(key, value);
    GameplayInventory* inventory = range.inventory;
    auto take = [&](std::vector<ObjectRef>& list, int from, int to) {
      for (int i = from; i <= to; ++i) list.emplace_back(&weapon(range, i));
    };
    take(inventory->Rifles, 0, 3);
    take(inventory->Pistols, 4, 5);
    take(inventory->Melee, 6, 7);
    take(inventory->Grenades, 8, 9);
  }
  // Lists the owned indices in ascending order, so expected lists must be sorted as well.
  std::vector<int> owned() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < range.selector->HaveWeapons.size(); ++i)
      if (range.selector->HaveWeapons[i]) out.push_back(static_cast<int>(i));
    return out;
  }
  GunRange range;
};

TEST(Loadout, TheStoredChoicesAreTheWeaponsCarriedAndTheRifleComesOutFirst) {
  struct Case {
    int rifle, melee, pistol, grenade;
    std::vector<int> owned;
    int shown;
    std::size_t warnings;
  };
  // A choice is a position in its own list, not a weapon number: melee 0 is weapon 6 and pistol 1
  // is weapon 5. In the second case rifle 9 falls back to the last rifle, 3, melee -1 to the
  // first, 6, and grenade 5 to the last, 9, which makes three warnings. Weapon 0 is owned in both
  // cases although neither chooses it.
  const Case cases[] = {{2, 0, 1, 0, {0, 2, 5, 6, 8}, 2, 0}, {9, -1, 1, 5, {0, 3, 5, 6, 9}, 3, 3}};
  for (const Case& c : cases) {
    Loadout l({{keys::kCurrentRifle, c.rifle}, {keys::kCurrentMelee, c.melee}, {keys::kCurrentPistol, c.pistol},
               {keys::kCurrentGrenade, c.grenade}});
    l.range.scene.frames(1);
    EXPECT_EQ(l.owned(), c.owned) << "rifle " << c.rifle;
    l.range.scene.seconds(0.6);
    EXPECT_EQ(l.range.selector->weaponIndex, c.shown);
    EXPECT_TRUE(weapon(l.range, c.shown).activeSelf());
    EXPECT_EQ(l.range.check->CurrentActiveGun.get(), &weapon(l.range, c.shown));
    EXPECT_EQ(l.range.scene.world().log().count("loadout: \""), c.warnings) << "one line per choice out of its list";
  }
}

TEST(Loadout, EveryGunsKillCounterStartsAtZero) {
  GunRange range(14);
  // The counters are filled with 7 beforehand, so a zero after the first frame shows a real reset
  // and not just a missing key.
  for (int i = 0; i < 14; ++i) range.scene.world().store().setInt("arms@gun" + std::to_string(i), 7);
  range.scene.frames(1);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(range.scene.world().store().getInt("arms@gun" + std::to_string(i)), 0) << i;
}

TEST(Loadout, TheMachineGunPickupSwitchesOnceAndTheReserveStaysTheRifles) {
  GunRange range(14);
  World& w = range.scene.world();
  SceneObject* zone = nullptr;
  {
    World::Batch batch(w);
    zone = &range.scene.make("WeaponTrigger");
    zone->setPosition({0.0f, 1.0f, -6.0f});
    zone->add<BoxCollider>().isTrigger = true;
    zone->add<WeaponTrigger>();
    range.scene.make("MachineGunModel", zone);
    // The player needs a body and a collider of its own here for the trigger zone to notice it;
    // the body is kinematic, so the test alone moves it.
    auto& body = range.player->add<RigidBody>();
    body.isKinematic = true;
    range.player->add<CapsuleCollider>();
  }
  range.ready();
  const int reserve = range.selector->WeaponsAmmo[range.selector->currentweapon];
  // In, out and in again: the second entry must leave the machine gun in hand.
  for (float z : {-6.0f, 0.0f, -6.0f}) {
    range.player->setPosition({0.0f, 0.0f, z});
    range.scene.seconds(0.7);
  }
  EXPECT_EQ(range.selector->weaponIndex, WeaponTrigger::kMachineGun);
  EXPECT_TRUE(weapon(range, WeaponTrigger::kMachineGun).activeSelf());
  EXPECT_FALSE(weapon(range, GunRange::kGun).activeSelf());
  EXPECT_FALSE(zone->children().front()->activeSelf());
  // The pickup changes weaponIndex but not currentweapon, so the reserve still looked up through
  // currentweapon is the rifle's, with its amount unchanged.
  EXPECT_EQ(range.selector->currentweapon, GunRange::kGun);
  EXPECT_EQ(range.selector->WeaponsAmmo[range.selector->currentweapon], reserve);
  EXPECT_EQ(range.check->CurrentActiveGun.get(), &weapon(range, WeaponTrigger::kMachineGun));

  // Spent: walking in again changes nothing.
  range.selector->weaponIndex = GunRange::kGun;
  // The rifle is put back by hand, so a second firing of the pickup would show up as a changed
  // weaponIndex.
  weapon(range, WeaponTrigger::kMachineGun).setActive(false);
  weapon(range, GunRange::kGun).setActive(true);
  // The player is still standing in the zone after the loop, so it has to step out first for the
  // return to count as a new entry.
  range.player->setPosition({0.0f, 0.0f, 0.0f});
  range.scene.seconds(0.3);
  range.player->setPosition({0.0f, 0.0f, -6.0f});
  range.scene.seconds(0.7);
  EXPECT_EQ(range.selector->weaponIndex, GunRange::kGun);
}

}  // namespace
}  // namespace dm::test
