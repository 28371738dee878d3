/*
 * Keeps one index for each category and a category on show, and draws the shop from them. A pack
 * button sets the category and thumbnail strip and hands its first weapon to NextWeapon, which
 * shows the model and calls check for statistics, price and buttons. Buy and GunSelection act on
 * that same category and index, writing ownership and the equipped index to the store. Shelf
 * gathers what differs between categories, so one path serves all four. Price and the buttons are
 * shared, so they reflect whichever category was checked last.
 */
#include "armory/inventory.h"

#include <algorithm>

#include "armory/gun_details.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/audio_source.h"
#include "engine/scene/scenes.h"
#include "engine/store/store.h"
#include "frontend/scene_names.h"

namespace dm {

namespace {

void show(ObjectRef& o, bool shown) {
  if (SceneObject* obj = o.get()) obj->setActive(shown);
}

// An index outside the list hides every entry.
void showOnly(std::vector<ObjectRef>& list, int index) {
  for (std::size_t i = 0; i < list.size(); ++i) show(list[i], static_cast<int>(i) == index);
}

void setText(Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->text = s;
}

// Used in log lines and in the errorOnce keys, which gives each category its own key, so a report
// about pistols does not use up the one about rifles. The last return covers a value outside the
// enumerators.
const char* categoryName(keys::WeaponCategory c) {
  switch (c) {
    case keys::WeaponCategory::Rifle: return "rifle";
    case keys::WeaponCategory::Pistol: return "pistol";
    case keys::WeaponCategory::Melee: return "melee";
    case keys::WeaponCategory::Grenade: return "grenade";
  }
  return "rifle";
}

}  // namespace

// What one category is made of: its lists, its keys and its line to the statistics panel.
struct Inventory::Shelf {
  // References into the Inventory that made the shelf, so a shelf is cheap to build for each call
  // but must not outlive its component.
  std::vector<ObjectRef>& models;
  std::vector<ObjectRef>& highlights;
  std::vector<int>& prices;
  std::vector<std::string>& pictures;
  Ref<Text>& image;
  std::string_view equippedKey;
  std::string_view boughtKey;     // 1 after a purchase in the category (none for grenades)
  const char* unlockedMessage;
  // A pointer to the GunDetails method for the category; check calls it with the index on show.
  void (GunDetails::*update)(int);
};

// Grenade is returned after the switch, so every path yields a shelf, even for a value outside the
// enumerators.
Inventory::Shelf Inventory::shelf(Category c) {
  switch (c) {
    case Category::Rifle:
      return {Rifle, SelectedRifleImages, RiflePrice, RifleSprite, RifleImage, keys::kCurrentRifle,
              keys::kGunUnlocked, "Gun Unlocked", &GunDetails::RifleUpdate};
    case Category::Melee:
      return {Melee, SelectedMeleeImages, MeleePrice, MeleeSprite, MeleeImage, keys::kCurrentMelee,
              keys::kMeleeUnlocked, "Melee Unlocked", &GunDetails::MeleeUpdate};
    case Category::Pistol:
      return {Pistol, SelectedPistolImages, PistolPrice, PistolSprite, PistolImage, keys::kCurrentPistol,
              keys::kPistolUnlocked, "Pistol Unlocked", &GunDetails::PistolUpdate};
    case Category::Grenade:
      break;
  }
  return {Grenades, SelectedGrenadeImages, GrenadePrice, GrenadeSprite, GrenadeImage, keys::kCurrentGrenade,
          {}, "Grenade Unlocked", &GunDetails::GrenadeUpdate};
}

void Inventory::onStart() {
  world().time().setRunning(1.0f);
  Store& s = store();
  // The stored total drives the count; above zero it also puts the first grenade's plate on show,
  // which the last step below replaces if a grenade has been bought.
  setText(GrendateText, std::to_string(s.getInt(keys::kTotalGrenades)));
  if (s.getInt(keys::kTotalGrenades) > 0) showPicture(Category::Grenade, 0);
  // The first rifle, pistol and melee weapon come with the game; no grenade is free.
  s.setString(keys::weaponOwned(Category::Rifle, 0), keys::kUnlockedValue);
  // These keys are written before the checks below, which would otherwise find the free weapons
  // locked.
  s.setString(keys::weaponOwned(Category::Pistol, 0), keys::kUnlockedValue);
  s.setString(keys::weaponOwned(Category::Melee, 0), keys::kUnlockedValue);
  // The rifle's check runs last, so the rifle category's state is the one on show.
  check(Category::Melee);
  check(Category::Pistol);
  check(Category::Rifle);
  showPicture(Category::Pistol, s.getInt(keys::kCurrentPistol));
  // The rifle and the melee weapon carried are shown from the start as well, so no plate of
  // the equipped row stands empty while its category has a weapon equipped.
  showPicture(Category::Rifle, s.getInt(keys::kCurrentRifle));
  // Reads the stored index, not the one being browsed: current_ starts at 0 in each category
  // whatever is equipped.
  showPicture(Category::Melee, s.getInt(keys::kCurrentMelee));
  if (s.getStringRef(keys::kGrenadeOwned) == keys::kUnlockedValue)
    showPicture(Category::Grenade, s.getInt(keys::kCurrentGrenade));
}

void Inventory::onFrame() {
  const int cash = store().getInt(keys::kCash);
  // The text is rebuilt only when the cash changes. cashWritten_ forces the first write, because a
  // player with 0 cash would match cashShown_'s starting 0 and the label would keep its initial
  // text.
  if (cashWritten_ && cash == cashShown_) return;
  setText(Cash, std::to_string(cash));
  cashShown_ = cash;
  cashWritten_ = true;
}

// The category and strip must be set before NextWeapon, which reads both. The panel is recognised
// by address, so the caller has to pass one of the four members itself, not a copy.
void Inventory::pack(Category c, ObjectRef& panel, int strip, int first) {
  onShow_ = c;
  for (ObjectRef* p : {&RiflesPack, &MeleesPack, &PistolsPack, &GrenadesPack}) show(*p, p == &panel);
  strip_ = strip;
  NextWeapon(first);
}

void Inventory::RiflePack() { pack(Category::Rifle, RiflesPack, 0, 0); }
// Shotguns and machine guns are stretches of the rifle list: they share its panel, prices and
// keys, and differ only in strip and first index.
void Inventory::ShotgunPack() { pack(Category::Rifle, RiflesPack, 1, 7); }
void Inventory::MachineGunPack() { pack(Category::Rifle, RiflesPack, 2, 12); }
void Inventory::MeleePack() { pack(Category::Melee, MeleesPack, 3, 0); }
void Inventory::PistolPack() { pack(Category::Pistol, PistolsPack, 4, 0); }
void Inventory::GrenadePacks() { pack(Category::Grenade, GrenadesPack, 5, 0); }

// Takes an index within the category, not a step, and remembers it as the weapon that Buy and
// GunSelection will act on.
void Inventory::NextWeapon(int weaponNum) {
  showOnly(GunScroller, strip_);
  Shelf s = shelf(onShow_);
  // Has to come before the clamp, whose upper bound would be -1 for an empty list, below its lower
  // bound of 0.
  if (s.models.empty()) {
    world().errorOnce(std::string("Inventory.models.") + categoryName(onShow_),
                      std::string("Inventory: the ") + categoryName(onShow_) +
                          " category has no models; nothing to show. Give the armory the category's weapons.");
    return;
  }
  // With ten rifles, the machine gun button's 12 becomes 9, the last one.
  const int index = std::clamp(weaponNum, 0, static_cast<int>(s.models.size()) - 1);
  current_[static_cast<int>(onShow_)] = index;
  showOnly(s.models, index);
  showOnly(s.highlights, index);
  check(onShow_);
  // check touches this button only for rifles, so one left on show by a rifle is hidden here when
  // another category opens.
  if (onShow_ != Category::Rifle) show(RateUnlockBtn, false);
}

// Leaves the shared controls in one of three states: locked, with price, buy button and lock;
// owned, with the select button; or equipped, with the selected mark. Ownership is read from the
// store each time, so nothing has to be kept in step with it here.
void Inventory::check(Category c) {
  Shelf s = shelf(c);
  const int index = current_[static_cast<int>(c)];
  if (GunDetails* details = gundetails.get()) (details->*s.update)(index);
  // The price list may be shorter than the model list. The weapon can still be looked at, but it
  // is not for sale.
  if (index >= static_cast<int>(s.prices.size())) {
    world().errorOnce(std::string("Inventory.price.") + categoryName(c),
                      std::string("Inventory: no price for ") + categoryName(c) + " " + std::to_string(index) +
                          "; it cannot be bought. Give the category one price per weapon.");
    Price = 0;
  } else {
    Price = s.prices[static_cast<std::size_t>(index)];
  }
  const bool rifle = c == Category::Rifle;
  if (store().getStringRef(keys::weaponOwned(c, index)) != keys::kUnlockedValue) {
    setText(PriceTxt, std::to_string(Price));
    show(BuyBtn, true);
    show(Lock, true);
    show(SelectedImage, false);
    show(SelectWeaponBtn, false);
    if (rifle) show(RateUnlockBtn, index == 13);
    // Takes back the buy button shown a few lines up when there is no price; Buy makes the same
    // test, so a call that does not come from the button is refused too.
    if (index >= static_cast<int>(s.prices.size())) show(BuyBtn, false);
    return;
  }
  if (rifle) show(RateUnlockBtn, false);
  // The equipped index is kept per category, so a rifle and a pistol can both be equipped at once.
  const bool equipped = store().getInt(s.equippedKey) == index;
  show(SelectedImage, equipped);
  show(SelectWeaponBtn, !equipped);
  show(BuyBtn, false);
  show(Lock, false);
}

// Works on the weapon on show, with Price as the last check stored it. Either outcome, bought or
// too little cash, raises the popup and starts its timer; an early return shows nothing.
void Inventory::Buy() {
  Store& st = store();
  const Category c = onShow_;
  const int index = current_[static_cast<int>(c)];
  Shelf s = shelf(c);
  if (st.getStringRef(keys::weaponOwned(c, index)) == keys::kUnlockedValue || index >= static_cast<int>(s.prices.size())) {
    // Owned already, or it has no price: the buy button is not on show for it.
    return;
  }
  // Only less cash than the price is refused: 300 against a price of 300 goes through and leaves
  // 0.
  if (st.getInt(keys::kCash) < Price) {
    show(NoCoins, true);
    show(PopupObj, true);
    setText(Popup, "Not Enough Cash");
  } else {
    // Every write of the purchase in this one handler, then synced: cash and ownership
    // reach the disk together or not at all.
    if (c != Category::Grenade) st.setInt(s.boughtKey, 1);
    keys::addInt(st, keys::kCash, -Price);
    st.setString(keys::weaponOwned(c, index), keys::kUnlockedValue);
    // A flag for the category as a whole beside the weapon's own key; onStart reads it to decide
    // whether to show the equipped grenade's plate.
    if (c == Category::Grenade) st.setString(keys::kGrenadeOwned, keys::kUnlockedValue);
    show(BuyBtn, false);
    if (c == Category::Rifle) show(RateUnlockBtn, false);
    show(Lock, false);
    setText(Popup, s.unlockedMessage);
    if (c == Category::Grenade) {
      showPicture(Category::Grenade, 0);
      setText(GrendateText, std::to_string(st.getInt(keys::kTotalGrenades)));
    }
    // Must follow the ownership write, as GunSelection turns away a weapon that is not owned, and
    // precede the sync, so the new equipped index is saved with the purchase.
    GunSelection();
    st.sync();
    show(PopupObj, true);
    if (AudioSource* source = object().get<AudioSource>(); source && purchasesuccessful.valid())
      source->playOneShot(purchasesuccessful);
  }
  start(popupTimer());
}

// Hides both the notice and the popup, so it serves a purchase and a refusal alike.
Routine Inventory::popupTimer() {
  co_await seconds(kPopupSeconds);
  show(NoCoins, false);
  show(PopupObj, false);
}

// Equips the weapon on show: swaps the select button for the selected mark, stores the index under
// the category's key and updates its plate. Buy calls it too, so a bought weapon is equipped at
// once.
void Inventory::GunSelection() {
  const Category c = onShow_;
  const int index = current_[static_cast<int>(c)];
  if (store().getStringRef(keys::weaponOwned(c, index)) != keys::kUnlockedValue) {
    world().log().warning(std::string("Inventory: ") + categoryName(c) + " " + std::to_string(index) +
                          " is not owned; it is not equipped. Buy it first.");
    return;
  }
  show(SelectedImage, true);
  show(SelectWeaponBtn, false);
  if (c == Category::Rifle) show(RateUnlockBtn, false);
  store().setInt(shelf(c).equippedKey, index);
  showPicture(c, index);
}

// Does nothing when the category has no plate or no names. The index counts into the names, which
// are a separate list from the models.
void Inventory::showPicture(Category c, int index) {
  Shelf s = shelf(c);
  Text* image = s.image.get();
  if (!image) return;
  if (s.pictures.empty()) return;
  if (index < 0 || index >= static_cast<int>(s.pictures.size())) {
    world().errorOnce(std::string("Inventory.picture.") + categoryName(c),
                      std::string("Inventory: the equipped ") + categoryName(c) + " index " + std::to_string(index) +
                          " is outside the armory's list; showing the nearest weapon. Equip a weapon in the armory.");
    // Only the plate is corrected; the stored index stays as it is. With 14 names, an index of 20
    // shows name 13.
    index = std::clamp(index, 0, static_cast<int>(s.pictures.size()) - 1);
  }
  image->object().setActive(true);
  image->text = s.pictures[static_cast<std::size_t>(index)];
}

void Inventory::Play() {
  show(Loading, true);
  // load_ is set once a load has begun, so pressing play again does not start a second one.
  if (!load_) start(loadGamePlay());
}

Routine Inventory::loadGamePlay() {
  load_ = world().loadSceneAsync(scenes::kGamePlay);
  // Holds the new scene back so this one stays up with its circle turning; the loop lets it in
  // once progress reaches 0.9.
  load_->allowActivation = false;
  // Ends on failure as well as success, so a load that fails does not keep the coroutine running.
  while (!load_->isDone && !load_->failed) {
    // Ten degrees a frame is a full turn in 36 frames, so the circle's speed follows the frame
    // rate.
    if (SceneObject* circle = loadingcircle.get())
      circle->setLocalRotation(circle->localRotation() * math::angleAxis(kCircleStep, {0.0f, 0.0f, 1.0f}));
    if (load_->progress >= kLoadedProgress) load_->allowActivation = true;
    co_await nextFrame();
  }
}

void Inventory::Back() { world().loadScene(scenes::kMainMenu); }

void Inventory::reflect(TypeBuilder<Inventory>& t) {
  t.field("RiflesPack", &Inventory::RiflesPack)
      .field("MeleesPack", &Inventory::MeleesPack)
      .field("PistolsPack", &Inventory::PistolsPack)
      .field("GrenadesPack", &Inventory::GrenadesPack)
      .field("Rifle", &Inventory::Rifle)
      .field("Melee", &Inventory::Melee)
      .field("Pistol", &Inventory::Pistol)
      .field("Grenades", &Inventory::Grenades)
      .field("SelectedRifleImages", &Inventory::SelectedRifleImages)
      .field("SelectedMeleeImages", &Inventory::SelectedMeleeImages)
      .field("SelectedPistolImages", &Inventory::SelectedPistolImages)
      .field("SelectedGrenadeImages", &Inventory::SelectedGrenadeImages)
      .field("GunScroller", &Inventory::GunScroller)
      .field("RiflePrice", &Inventory::RiflePrice)
      .field("MeleePrice", &Inventory::MeleePrice)
      .field("PistolPrice", &Inventory::PistolPrice)
      .field("GrenadePrice", &Inventory::GrenadePrice)
      .field("RifleSprite", &Inventory::RifleSprite)
      .field("MeleeSprite", &Inventory::MeleeSprite)
      .field("PistolSprite", &Inventory::PistolSprite)
      .field("GrenadeSprite", &Inventory::GrenadeSprite)
      .field("RifleImage", &Inventory::RifleImage)
      .field("MeleeImage", &Inventory::MeleeImage)
      .field("PistolImage", &Inventory::PistolImage)
      .field("GrenadeImage", &Inventory::GrenadeImage)
      .field("BuyBtn", &Inventory::BuyBtn)
      .field("Lock", &Inventory::Lock)
      .field("SelectWeaponBtn", &Inventory::SelectWeaponBtn)
      .field("SelectedImage", &Inventory::SelectedImage)
      .field("RateUnlockBtn", &Inventory::RateUnlockBtn)
      .field("PriceTxt", &Inventory::PriceTxt)
      .field("PopupObj", &Inventory::PopupObj)
      .field("Popup", &Inventory::Popup)
      .field("NoCoins", &Inventory::NoCoins)
      .field("Cash", &Inventory::Cash)
      .field("GrendateText", &Inventory::GrendateText)
      .field("Loading", &Inventory::Loading)
      .field("loadingcircle", &Inventory::loadingcircle)
      .field("gundetails", &Inventory::gundetails)
      .field("Price", &Inventory::Price);
  t.op("RiflePack", &Inventory::RiflePack)
      .op("ShotgunPack", &Inventory::ShotgunPack)
      .op("MachineGunPack", &Inventory::MachineGunPack)
      .op("MeleePack", &Inventory::MeleePack)
      .op("PistolPack", &Inventory::PistolPack)
      .op("GrenadePacks", &Inventory::GrenadePacks)
      .op("NextWeapon", &Inventory::NextWeapon)
      .op("Buy", &Inventory::Buy)
      .op("GunSelection", &Inventory::GunSelection)
      .op("Play", &Inventory::Play)
      .op("Back", &Inventory::Back);
}

}  // namespace dm
