// The armory, "Inventory": what a fresh install owns, buying with cash (all or nothing, on disk
// at once), equipping, the popup's timers, the six shop buttons and rifle 13's second button.
#include <gtest/gtest.h>

#include "content/scenes/armory_stock.h"
#include "content/weapons/weapon_catalogue.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "progress/keys.h"
#include "tests/content/armory_fixture.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

ArmoryStock shippedStock() {
  Log log;
  return armoryStock(loadWeaponCatalogue(dataDir() / "weapons.toml", log));
}

class InventoryScreen : public ArmoryScreen {
 protected:
  // This open() hides the base class's name, so the call must be qualified: a plain
  // open("Inventory") would find only the version without arguments and not compile.
  void open() { ArmoryScreen::open("Inventory"); }
  // The state widgets of the weapon on show.
  void expectLocked(bool locked) {
    EXPECT_EQ(shown("BuyBtn"), locked);
    EXPECT_EQ(shown("Lock"), locked);
  }
};

TEST_F(InventoryScreen, AFreshInstallOwnsTheFirstRiflePistolAndMeleeWeaponOnly) {
  open();
  const ArmoryStock stock = shippedStock();
  struct Category {
    keys::WeaponCategory kind;
    std::size_t count;
  };
  for (const Category c : {Category{keys::WeaponCategory::Rifle, stock.rifles.size()},
                           Category{keys::WeaponCategory::Pistol, stock.pistols.size()},
                           Category{keys::WeaponCategory::Melee, stock.melee.size()},
                           Category{keys::WeaponCategory::Grenade, stock.grenades.size()}}) {
    for (std::size_t n = 0; n < c.count; ++n) {
      // Index 0 is free in three of the categories. Grenades have no free one, so even grenade 0
      // has to be bought.
      const bool free = n == 0 && c.kind != keys::WeaponCategory::Grenade;
      EXPECT_EQ(store().getString(keys::weaponOwned(c.kind, static_cast<int>(n))), free ? "unlocked" : "")
          << keys::weaponOwned(c.kind, static_cast<int>(n));
    }
  }
  EXPECT_EQ(store().getString("Grenade"), "");
  // On show: the first rifle, owned and equipped.
  expectLocked(false);
  EXPECT_TRUE(shown("SelectedImage"));
  EXPECT_FALSE(shown("SelectWeaponBtn"));
  EXPECT_TRUE(shown("Rifle0"));
  EXPECT_EQ(text("Cash"), "0");
  struct Tab {
    const char* button;
    bool owned;
  };
  // Each tab puts the first weapon of its group on show. Shotguns live in the rifle list but start
  // at rifle 7, so the free rifle 0 does not make that tab owned.
  for (const Tab t : {Tab{"PistolsButton", true}, Tab{"MeleeButton", true}, Tab{"GrenadesButton", false},
                      Tab{"ShotgunsButton", false}}) {
    tap(t.button);
    SCOPED_TRACE(t.button);
    expectLocked(!t.owned);
  }
}

// One attempt to buy: what to tap, the cash beforehand, and what the store and popup must hold
// afterwards. The price is implied: 30000 before and 5000 after puts rifle 14 at 25000.
struct Purchase {
  const char* tab;
  const char* thumb;
  int cash;
  bool bought;
  int cashAfter;
  const char* ownedKey;
  const char* equippedKey;
  int equipped;
  const char* boughtKey;  // set to 1 by the purchase; empty for grenades
  const char* popup;
};

class Buying : public InventoryScreen, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Buying, CashAtLeastThePriceBuysAndEquipsAtOnceAndLessChangesNothing) {
  const Purchase p = GetParam();
  store().setInt("Cash", p.cash);
  open();
  tap(p.tab);
  tap(p.thumb);
  tap("BuyBtn");
  EXPECT_EQ(store().getInt("Cash"), p.cashAfter);
  EXPECT_EQ(store().getString(p.ownedKey), p.bought ? "unlocked" : "");
  EXPECT_EQ(store().getInt(p.equippedKey), p.equipped);
  // Rows without a bought key skip this check. For the others a refused purchase must leave the
  // flag reading 0.
  if (*p.boughtKey) {
    EXPECT_EQ(store().getInt(p.boughtKey), p.bought ? 1 : 0);
  }
  EXPECT_EQ(text("Popup"), p.popup);
  EXPECT_TRUE(shown("PopupObj"));
  // PopupObj appears for both outcomes; NoCoins accompanies a refusal only.
  EXPECT_EQ(shown("NoCoins"), !p.bought);
  expectLocked(!p.bought);
  EXPECT_EQ(shown("SelectedImage"), p.bought);
  // Hidden either way: a bought weapon is already equipped, and a refused one is not owned.
  EXPECT_FALSE(shown("SelectWeaponBtn"));
  // The grenade stock is never written, and its count shows what it holds.
  EXPECT_EQ(text("GrenadeCount"), "0");
  EXPECT_EQ(store().getInt("TotalGrenades"), 0);
  // The label may lag the store by a frame, so it is compared only after one has run.
  frames(1);
  EXPECT_EQ(text("Cash"), std::to_string(p.cashAfter));
}

// The first two rows sit on either side of one price: 2500 buys rifle 1 and leaves 0, while 2499
// is one short and stays 2499. Machine guns share the rifle keys, so thumbnail 14 is stored as 14
// under CurrentRifle.
INSTANTIATE_TEST_SUITE_P(
    Armory, Buying,
    ::testing::Values(
        Purchase{"RiflesButton", "RifleThumb1", 2500, true, 0, "Rifle1", "CurrentRifle", 1, "GunUnlocked", "Gun Unlocked"},
        Purchase{"RiflesButton", "RifleThumb1", 2499, false, 2499, "Rifle1", "CurrentRifle", 0, "GunUnlocked",
                 "Not Enough Cash"},
        Purchase{"MachineGunsButton", "RifleThumb14", 30000, true, 5000, "Rifle14", "CurrentRifle", 14, "GunUnlocked",
                 "Gun Unlocked"},
        Purchase{"PistolsButton", "PistolThumb1", 2000, true, 0, "Pistol1", "CurrentPistol", 1, "PistolUnlocked",
                 "Pistol Unlocked"},
        Purchase{"MeleeButton", "MeleeThumb2", 9000, true, 2000, "Melee2", "CurrentMelee", 2, "MeleeUnlocked",
                 "Melee Unlocked"},
        Purchase{"GrenadesButton", "GrenadesThumb1", 3000, true, 0, "Grenade1", "CurrentGrenade", 1, "",
                 "Grenade Unlocked"},
        Purchase{"GrenadesButton", "GrenadesThumb0", 100, false, 100, "Grenade0", "CurrentGrenade", 0, "",
                 "Not Enough Cash"}));

TEST_F(InventoryScreen, AGrenadePurchaseMarksAGrenadeOwnedAndShowsItsPicture) {
  store().setInt("Cash", 1500);
  open();
  EXPECT_FALSE(shown("GrenadeImage"));
  tap("GrenadesButton");
  // No thumbnail tap is needed, since the tab has already put grenade 0 on show.
  tap("BuyBtn");
  // The plain "Grenade" key is separate from the indexed Grenade0 and Grenade1 keys and is set by
  // buying either kind's first item here.
  EXPECT_EQ(store().getString("Grenade"), "unlocked");
  EXPECT_TRUE(shown("GrenadeImage"));
  EXPECT_EQ(text("GrenadeImage"), "Frag grenade");
}

TEST_F(InventoryScreen, EquippingAnOwnedWeaponStoresItAndShowsItInTheEquippedRow) {
  // Ownership is written directly, which gives a weapon that is owned but not equipped, the state
  // in which SelectWeaponBtn shows.
  store().setString("Rifle3", "unlocked");
  open();
  EXPECT_EQ(text("RifleImage"), "Carbine");
  tap("RifleThumb3");
  EXPECT_TRUE(shown("SelectWeaponBtn"));
  EXPECT_FALSE(shown("SelectedImage"));
  tap("SelectWeaponBtn");
  EXPECT_EQ(store().getInt("CurrentRifle"), 3);
  EXPECT_TRUE(shown("SelectedImage"));
  EXPECT_FALSE(shown("SelectWeaponBtn"));
  EXPECT_EQ(text("RifleImage"), "Marksman rifle");
  // A locked weapon is not equipped, however the operation is reached.
  tap("RifleThumb4");
  // The select button is hidden for a locked weapon, so the console calls its operation directly.
  // The stored index must stay 3 and not become 4.
  ASSERT_TRUE(console->execute("call Inventory GunSelection").ok);
  EXPECT_EQ(store().getInt("CurrentRifle"), 3);
}

TEST_F(InventoryScreen, AStoredEquippedIndexOutsideTheListShowsTheNearestWeaponAndSaysSo) {
  store().setInt("CurrentPistol", 99);
  store().setInt("CurrentMelee", -4);
  open();
  // 99 lies past the end and gives the last pistol; -4 lies before the start and gives melee
  // weapon 0.
  EXPECT_EQ(text("PistolImage"), "Machine pistol");
  EXPECT_EQ(text("MeleeImage"), "Machete");
  int told = 0;
  // Each comparison adds 0 or 1, so the total of 2 means one line for each bad index and no
  // repeats.
  for (const LogLine& l : w->log().lines()) told += l.text.find("outside the armory's list") != std::string::npos;
  EXPECT_EQ(told, 2);
}

TEST_F(InventoryScreen, EveryPressOfBuyStartsItsOwnTimerAndTheFirstHidesThePopup) {
  open();
  // With no cash every press is refused, so rifle 1 stays for sale and BuyBtn can be pressed
  // again.
  tap("RifleThumb1");
  tap("BuyBtn");
  seconds(1.0f);
  tap("BuyBtn");
  // Now 1.9 s after the first press and 0.9 s after the second. At 2.1 s the first timer hides the
  // popup; a single timer restarted by the second press would keep it up until 3.0 s.
  seconds(0.9f);
  EXPECT_TRUE(shown("PopupObj"));
  EXPECT_TRUE(shown("NoCoins"));
  seconds(0.2f);  // two seconds after the first press
  EXPECT_FALSE(shown("PopupObj"));
  EXPECT_FALSE(shown("NoCoins"));
}

TEST_F(InventoryScreen, ShopButtonsShowTheirGroupsFirstWeaponPanelAndStrip) {
  open();
  struct Tab {
    const char* button;
    const char* model;
    const char* highlight;
    const char* pack;
    int strip;
  };
  // RiflesButton comes last because rifle 0 is already on show when the scene opens; coming from
  // another tab proves that the button brings it back.
  for (const Tab t : {Tab{"ShotgunsButton", "Rifle7", "SelectedRifleImages7", "RiflesPack", 1},
                      Tab{"MachineGunsButton", "Rifle12", "SelectedRifleImages12", "RiflesPack", 2},
                      Tab{"MeleeButton", "Melee0", "SelectedMeleeImages0", "MeleesPack", 3},
                      Tab{"PistolsButton", "Pistol0", "SelectedPistolImages0", "PistolsPack", 4},
                      Tab{"GrenadesButton", "Grenades0", "SelectedGrenadeImages0", "GrenadesPack", 5},
                      Tab{"RiflesButton", "Rifle0", "SelectedRifleImages0", "RiflesPack", 0}}) {
    SCOPED_TRACE(t.button);
    tap(t.button);
    EXPECT_TRUE(shown(t.model));
    EXPECT_TRUE(shown(t.highlight));
    for (const char* pack : {"RiflesPack", "MeleesPack", "PistolsPack", "GrenadesPack"})
      EXPECT_EQ(shown(pack), std::string(pack) == t.pack) << pack;
    for (int s = 0; s < 6; ++s) EXPECT_EQ(shown("GunScroller" + std::to_string(s)), s == t.strip) << s;
  }
  // Another category's weapon does not stay on the stand.
  tap("PistolsButton");
  EXPECT_FALSE(shown("Rifle0"));
  // A thumbnail index outside its category is clamped to the nearest weapon.
  ASSERT_TRUE(console->execute("call Inventory NextWeapon 99").ok);
  EXPECT_TRUE(shown("Pistol3"));
}

TEST_F(InventoryScreen, OnlyRifle13WhileLockedShowsTheSecondUnlockButton) {
  store().setInt("Cash", 100000);
  open();
  const ArmoryStock stock = shippedStock();
  tap("RiflesButton");
  for (std::size_t r = 0; r < stock.rifles.size(); ++r) {
    ASSERT_TRUE(console->execute("call Inventory NextWeapon " + std::to_string(r)).ok);
    EXPECT_EQ(shown("RateUnlockBtn"), r == 13) << "rifle " << r;
  }
  for (const char* tab : {"PistolsButton", "MeleeButton", "GrenadesButton"}) {
    tap(tab);
    EXPECT_FALSE(shown("RateUnlockBtn")) << tab;
  }
  tap("MachineGunsButton");
  tap("RifleThumb13");
  ASSERT_TRUE(shown("RateUnlockBtn"));
  tap("BuyBtn");
  EXPECT_FALSE(shown("RateUnlockBtn"));
  // Leaving rifle 13 and coming back shows that ownership keeps the button hidden, not just the
  // moment of purchase.
  tap("RifleThumb12");
  tap("RifleThumb13");
  EXPECT_FALSE(shown("RateUnlockBtn"));
}

TEST_F(InventoryScreen, ThumbnailsAreLabelledWithTheirDamageAndTheBarsShowTheWeaponOnShow) {
  open();
  EXPECT_EQ(text("RifleThumb0Damage"), "Damage : 40");
  EXPECT_EQ(text("RifleThumb6Damage"), "Damage : 100");
  EXPECT_EQ(text("GrenadesThumb1Damage"), "Damage : 90");
  EXPECT_EQ(text("DamageBarNumber"), "40");
  tap("RifleThumb6");
  EXPECT_EQ(text("DamageBarNumber"), "100");
  EXPECT_FLOAT_EQ(w->findAny("DamageBarFill")->get<Image>()->fillAmount, 1.0f);
}

TEST_F(InventoryScreen, BackAndPlayLeaveForTheirScenes) {
  open();
  tap("PlayButton");
  EXPECT_TRUE(shown("Loading"));
  // The wait is capped at 120 frames, so a load that never finishes fails the next check instead
  // of hanging the run.
  for (int i = 0; i < 120 && w->sceneName() != "GamePlay"; ++i) frames(1);
  EXPECT_EQ(w->sceneName(), "GamePlay");
}

// A purchase's cash and ownership reach the disk together, before the frame's own commit.
TEST(InventoryPurchase, IsOnDiskAsSoonAsItIsMade) {
  // Declared outside the inner block so that the directory outlives the world whose store is kept
  // in it.
  test::TempDir dir;
  {
    auto w = quietWorld(dir.path());
    w->store().setInt("Cash", 3000);
    // Puts 3000 on disk first, so the 500 read later can only come from the purchase.
    w->store().commit();
    registerContent(*w);
    ASSERT_TRUE(w->loadSceneNow("Inventory"));
    w->step(1.0f / 60.0f);
    std::ostringstream out;
    Console console(*w, out);
    ASSERT_TRUE(console.execute("tap RifleThumb1").ok);
    ASSERT_TRUE(console.execute("tap BuyBtn").ok);
    // A second store opened on the same file sees what was written, not the world's memory. The
    // test steps no frame after the tap, and 3000 less the price of 2500 leaves 500.
    const Store disk(w->store().file(), nullptr, StoreAccess::ReadOnly);
    EXPECT_EQ(disk.getInt("Cash"), 500);
    EXPECT_EQ(disk.getString("Rifle1"), "unlocked");
    EXPECT_EQ(disk.getInt("CurrentRifle"), 1);
    EXPECT_EQ(disk.getInt("GunUnlocked"), 1);
  }
}

}  // namespace
}  // namespace dm::content
