// The weapon selection screen, "WeaponSelection": the seven guns' ownership and prices, buying
// one (equipped at once, on disk at once), the loadout on display, and the rifle and pistol
// browsers, which equip only what the player owns.
#include <gtest/gtest.h>

#include "content/scenes/armory_stock.h"
#include "engine/store/store.h"
#include "tests/content/armory_fixture.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

class WeaponSelectionScreen : public ArmoryScreen {
 protected:
  void open() { ArmoryScreen::open("WeaponSelection"); }
  // Which of the loadout display's seven models show.
  std::string display() {
    std::string s;
    for (int n = 0; n < 7; ++n) s += shown("StationaryGuns" + std::to_string(n)) ? '1' : '0';
    return s;
  }
};

TEST_F(WeaponSelectionScreen, AFreshInstallOwnsGuns0And2AndPricesTheOthers) {
  open();
  EXPECT_EQ(store().getInt("Gun0"), 1);
  EXPECT_EQ(store().getInt("Gun2"), 1);
  const char* prices[] = {"", "2000", "", "2500", "4000", "6000", "8000"};
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE("gun " + std::to_string(n));
    const bool owned = *prices[n] == '\0';
    EXPECT_TRUE(shown("PlayerGuns" + std::to_string(n)));
    EXPECT_TRUE(shown("GunsStats" + std::to_string(n)));
    EXPECT_EQ(shown("OwnedText"), owned);
    EXPECT_EQ(shown("SelectButton"), owned);
    EXPECT_EQ(shown("UnlockButton"), !owned);
    EXPECT_EQ(shown("PriceText"), !owned);
    if (!owned) {
      EXPECT_EQ(text("PriceText"), prices[n]);
    }
    tap("NextGun");
    frames(1);
    if (n < 6) {
      EXPECT_FALSE(shown("PlayerGuns" + std::to_string(n)));
    }
  }
  // Next at the last gun stays there.
  EXPECT_TRUE(shown("PlayerGuns6"));
  EXPECT_EQ(display(), "1010000");
}

TEST_F(WeaponSelectionScreen, BuyingGun5PaysItsPriceAndEquipsRifle3) {
  store().setInt("Cash", 10000);
  open();
  for (int i = 0; i < 5; ++i) tap("NextGun");
  frames(1);
  tap("UnlockButton");
  EXPECT_EQ(store().getInt("Gun5"), 1);
  EXPECT_EQ(store().getInt("Cash"), 4000);
  EXPECT_EQ(store().getInt("CurrentRifle"), 3);
  EXPECT_EQ(display(), "1000010");
  frames(1);
  EXPECT_TRUE(shown("OwnedText"));
  EXPECT_FALSE(shown("UnlockButton"));
}

TEST_F(WeaponSelectionScreen, ShortCashShowsTheWarningAndChangesNothing) {
  store().setInt("Cash", 1999);
  open();
  tap("NextGun");
  frames(1);
  tap("UnlockButton");
  EXPECT_TRUE(shown("warningPanel"));
  EXPECT_EQ(store().getInt("Gun1"), 0);
  EXPECT_EQ(store().getInt("Cash"), 1999);
  EXPECT_EQ(store().getInt("CurrentPistol"), 0);
  tap("warningPanelOk");
  EXPECT_FALSE(shown("warningPanel"));
  // An unowned gun is not equipped, however the operation is reached.
  ASSERT_TRUE(console->execute("call Gunsselection SelectGun").ok);
  EXPECT_EQ(store().getInt("CurrentPistol"), 0);
}

TEST_F(WeaponSelectionScreen, TheDisplayShowsTheEquippedRifleAndPistolOnly) {
  struct Case {
    int rifle, pistol;
    const char* display;
  };
  // A rifle the display has no model for (9, bought in the armory) leaves its rifles hidden.
  for (const Case c : {Case{0, 0, "1010000"}, Case{4, 1, "0100001"}, Case{9, 0, "1000000"}, Case{2, 3, "0000100"}}) {
    w = quietWorld();
    store().setInt("CurrentRifle", c.rifle);
    store().setInt("CurrentPistol", c.pistol);
    open();
    EXPECT_EQ(display(), c.display) << c.rifle << " " << c.pistol;
  }
}

TEST_F(WeaponSelectionScreen, TheBrowsersEquipOnlyWhatThePlayerOwns) {
  store().setString("Rifle14", "unlocked");  // bought in the armory
  store().setInt("Gun5", 1);                 // rifle 3, bought on this screen
  open();
  tap("RifleNext");
  EXPECT_EQ(store().getInt("CurrentRifle"), 0);  // rifle 1 is for sale: the carbine stays
  EXPECT_TRUE(shown("RifleNotOwned"));
  tap("RifleNext");
  tap("RifleNext");
  EXPECT_EQ(store().getInt("CurrentRifle"), 3);
  EXPECT_FALSE(shown("RifleNotOwned"));
  EXPECT_EQ(display(), "1000010");
  // At the last model the browser keeps it and stores it again.
  for (int i = 0; i < 20; ++i) tap("RifleNext");
  EXPECT_TRUE(shown("RifleGun14"));
  EXPECT_FALSE(shown("RifleGun13"));
  EXPECT_EQ(store().getInt("CurrentRifle"), 14);
  store().setInt("CurrentRifle", 0);
  tap("RifleNext");
  EXPECT_EQ(store().getInt("CurrentRifle"), 14);
  // Back at the first, which is always owned.
  for (int i = 0; i < 20; ++i) tap("RiflePrevious");
  EXPECT_EQ(store().getInt("CurrentRifle"), 0);
  ASSERT_TRUE(console->execute("call GunsButtons ResetGuns").ok);
  EXPECT_TRUE(shown("RifleGun0"));

  tap("PistolNext");
  EXPECT_EQ(store().getInt("CurrentPistol"), 0);
  store().setInt("Gun1", 1);
  tap("PistolPrevious");
  tap("PistolNext");
  EXPECT_EQ(store().getInt("CurrentPistol"), 1);
  EXPECT_EQ(display(), "0110000");
}

TEST(WeaponSelectionPurchase, IsOnDiskAsSoonAsItIsMade) {
  test::TempDir dir;
  auto w = quietWorld(dir.path());
  w->store().setInt("Cash", 2000);
  w->store().commit();
  registerContent(*w);
  ASSERT_TRUE(w->loadSceneNow("WeaponSelection"));
  w->step(1.0f / 60.0f);
  std::ostringstream out;
  Console console(*w, out);
  ASSERT_TRUE(console.execute("tap NextGun").ok);
  w->step(1.0f / 60.0f);
  ASSERT_TRUE(console.execute("tap UnlockButton").ok);
  const Store disk(w->store().file(), nullptr, StoreAccess::ReadOnly);
  EXPECT_EQ(disk.getInt("Cash"), 0);
  EXPECT_EQ(disk.getInt("Gun1"), 1);
  EXPECT_EQ(disk.getInt("CurrentPistol"), 1);
}

}  // namespace
}  // namespace dm::content
