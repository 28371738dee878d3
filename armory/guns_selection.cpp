/*
 * Steps one counter through the guns and hangs everything on it: the model and statistics panel on
 * show, the price, the buttons and the store's "Gun" + n entry. Each frame the labels and buttons
 * are set again from the store, so a purchase or a step needs no refresh of its own. Equipping
 * turns the counter into a category and an index, stores that and redraws the stationary models.
 * Buying marks the gun owned, takes the cash, equips through the same path and then syncs.
 */
#include "armory/guns_selection.h"

#include <string>

#include "armory/ownership.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "progress/keys.h"

namespace dm {

namespace {

// A reference with no object behind it is skipped, so a panel or button left unassigned does no
// harm.
void show(ObjectRef& o, bool shown) {
  if (SceneObject* obj = o.get()) obj->setActive(shown);
}

constexpr int kFirstRifleEntry = 2;  // entries 2 to 6 are rifles 0 to 4
constexpr int kDisplayRifles = 5;
constexpr int kDisplayPistols = 2;

}  // namespace

// Runs at each start of the screen; writing 1 again over an owned entry changes nothing.
void Gunsselection::onStart() {
  HideAllGuns();
  // The first pistol and the first rifle come with the game.
  store().setInt(keys::gun(0), 1);
  store().setInt(keys::gun(kFirstRifleEntry), 1);
}

// Hides by index as far as both lists reach, then puts the equipped pair back on show, so the
// display is not left empty while the stored indices are in its range.
void Gunsselection::HideAllGuns() {
  for (std::size_t i = 0; i < PlayerGuns.size() && i < StationaryGuns.size(); ++i) show(StationaryGuns[i], false);
  refreshDisplay();
}

void Gunsselection::refreshDisplay() {
  // Needs 2 + 5 = 7 models. The loops below index up to 2 + 4 = 6 with no check of their own, so
  // this test must come first.
  if (StationaryGuns.size() < static_cast<std::size_t>(kFirstRifleEntry + kDisplayRifles)) {
    world().errorOnce("Gunsselection.StationaryGuns",
                      "Gunsselection: StationaryGuns holds " + std::to_string(StationaryGuns.size()) +
                          " models, fewer than the seven the loadout display needs; it shows nothing");
    return;
  }
  const int rifle = store().getInt(keys::kCurrentRifle);
  // The armory writes the same key and can store a rifle beyond these five. For rifle 7, say, the
  // loop is skipped and the five models stay as they were.
  if (rifle >= 0 && rifle < kDisplayRifles)
    for (int r = 0; r < kDisplayRifles; ++r) show(StationaryGuns[kFirstRifleEntry + r], r == rifle);
  const int pistol = store().getInt(keys::kCurrentPistol);
  if (pistol >= 0 && pistol < kDisplayPistols)
    for (int p = 0; p < kDisplayPistols; ++p) show(StationaryGuns[p], p == pistol);
}

// Returns -1 for a gun without a price; the callers take any negative value as not for sale.
int Gunsselection::priceOf(int gun) {
  if (gun >= 0 && gun < static_cast<int>(price.size())) return price[static_cast<std::size_t>(gun)];
  world().errorOnce("Gunsselection.price", "Gunsselection: no price for gun " + std::to_string(gun) +
                                               "; it cannot be bought. Give every gun a price.");
  return -1;
}

void Gunsselection::onFrame() {
  const bool owned = armory::ownedEntry(store(), counter_);
  show(OwnedText, owned);
  show(SelectButton, owned);
  if (Text* label = PriceText.get()) label->object().setActive(!owned);
  // The unlock button needs both a gun not yet owned and a price, the same two conditions
  // UnlockGun tests before it sells.
  show(UnlockButton, !owned && priceOf(counter_) >= 0);
  if (owned) return;
  const int p = priceOf(counter_);
  if (Text* label = PriceText.get(); label && p != priceShown_) {
    label->text = p >= 0 ? std::to_string(p) : std::string("-");
    priceShown_ = p;
  }
}

// Moves by one place and stops at the ends rather than wrapping: with seven guns, Next at 6 gives
// 7 and returns with nothing changed.
void Gunsselection::step(int by) {
  const int next = counter_ + by;
  if (next < 0 || next >= static_cast<int>(PlayerGuns.size())) return;
  // The statistics list may be shorter than the gun list; a missing panel gives null and is passed
  // over.
  auto at = [](std::vector<ObjectRef>& list, int i) -> ObjectRef* {
    return i < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(i)] : nullptr;
  };
  for (std::vector<ObjectRef>* list : {&PlayerGuns, &GunsStats}) {
    if (ObjectRef* o = at(*list, next)) show(*o, true);
    if (ObjectRef* o = at(*list, counter_)) show(*o, false);
  }
  counter_ = next;
}

void Gunsselection::Next() { step(1); }
void Gunsselection::Previous() { step(-1); }

// Turns the counter into a category and an index within it. Entry 3 is rifle 1, so the current
// rifle becomes 1 and refreshDisplay shows stationary model 2 + 1 = 3.
void Gunsselection::SelectGun() {
  if (counter_ < 0 || counter_ >= static_cast<int>(armory::kSelectionEntries.size())) return;
  if (!armory::ownedEntry(store(), counter_)) {
    world().log().warning("Gunsselection: gun " + std::to_string(counter_) +
                          " is not owned; it is not equipped. Unlock it first.");
    return;
  }
  const armory::SelectionEntry entry = armory::kSelectionEntries[static_cast<std::size_t>(counter_)];
  store().setInt(entry.category == keys::WeaponCategory::Pistol ? keys::kCurrentPistol : keys::kCurrentRifle,
                 entry.index);
  refreshDisplay();
}

void Gunsselection::UnlockGun() {
  const int p = priceOf(counter_);
  if (p < 0 || armory::ownedEntry(store(), counter_)) return;
  Store& s = store();
  // Cash equal to the price is enough: 500 buys a gun at 500 and leaves 0.
  if (s.getInt(keys::kCash) < p) {
    show(warningPanel, true);
    return;
  }
  // The purchase's writes in one handler, then synced together.
  s.setInt(keys::gun(counter_), 1);
  keys::addInt(s, keys::kCash, -p);
  show(SelectButton, true);
  show(UnlockButton, false);
  // Comes after the ownership write, since SelectGun refuses a gun that is not owned, and before
  // the sync, so the equipped index goes to disk with the purchase.
  SelectGun();
  s.sync();
}

void Gunsselection::reflect(TypeBuilder<Gunsselection>& t) {
  t.field("PlayerGuns", &Gunsselection::PlayerGuns)
      .field("GunsStats", &Gunsselection::GunsStats)
      .field("StationaryGuns", &Gunsselection::StationaryGuns)
      .field("price", &Gunsselection::price)
      .field("PriceText", &Gunsselection::PriceText)
      .field("OwnedText", &Gunsselection::OwnedText)
      .field("SelectButton", &Gunsselection::SelectButton)
      .field("UnlockButton", &Gunsselection::UnlockButton)
      .field("warningPanel", &Gunsselection::warningPanel)
      .field("counter", &Gunsselection::counter_);
  t.op("Next", &Gunsselection::Next)
      .op("Previous", &Gunsselection::Previous)
      .op("SelectGun", &Gunsselection::SelectGun)
      .op("UnlockGun", &Gunsselection::UnlockGun)
      .op("HideAllGuns", &Gunsselection::HideAllGuns);
}

}  // namespace dm
