#include "player/weapon_selector.h"

#include <cstdio>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/ui.h"
#include "packages/touchinput/touch_input.h"
#include "player/check_active_weapon.h"

namespace dm {

Ref<weaponselector> weaponselector::instance;

void weaponselector::reflect(TypeBuilder<weaponselector>& t) {
  t.op("hidecurrentWeapon", &weaponselector::hidecurrentWeapon);
  t.op("selectWeapon", &weaponselector::selectWeapon);
  t.op("showCurrentWeapon", &weaponselector::showCurrentWeapon);
  t.op("playSwithSound", &weaponselector::playSwithSound);
  t.op("InitCurrentWeaponAmmo", &weaponselector::InitCurrentWeaponAmmo);
  t.op("UpdateCurrentWeaponAmmo", &weaponselector::UpdateCurrentWeaponAmmo);
  t.field("Weapons", &weaponselector::Weapons);
  t.field("WeaponsAmmo", &weaponselector::WeaponsAmmo);
  t.field("grenade", &weaponselector::grenade);
  t.field("lastGrenade", &weaponselector::lastGrenade);
  t.field("myaudioSource", &weaponselector::myaudioSource);
  // The member belongs to the base class, so its pointer has type `bool WeaponCarrier::*`; the
  // cast makes it a pointer to a member of this class, like the others here.
  t.field("hideweapons", static_cast<bool weaponselector::*>(&WeaponCarrier::hideweapons));
  t.field("ammotext", &weaponselector::ammotext);
  t.field("grenadetext", &weaponselector::grenadetext);
  t.field("currentammo", &weaponselector::currentammo);
  t.field("AIM", &weaponselector::AIM);
  t.field("currentweapon", &weaponselector::currentweapon);
  t.field("weaponIndex", &weaponselector::weaponIndex);
}

// Null means either an index outside the list or an entry whose reference is empty, so callers
// need one test for both.
SceneObject* weaponselector::weaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Weapons.size())) return nullptr;
  return Weapons[static_cast<std::size_t>(index)].get();
}

bool weaponselector::validIndex(int index, const char* what) const {
  if (weaponAt(index)) return true;
  world().errorOnce("weaponselector-index:" + std::to_string(index),
                    object().name() + ": " + what + " weapon " + std::to_string(index) + " of " +
                        std::to_string(Weapons.size()) + " is not in the weapon list; nothing is shown");
  return false;
}

bool weaponselector::owns(int index) const {
  return index >= 0 && index < static_cast<int>(HaveWeapons.size()) && HaveWeapons[static_cast<std::size_t>(index)];
}

void weaponselector::onCreate() {
  instance = this;
  for (const ObjectRef& w : Weapons)
    if (w) w->setActive(false);
  grenade = kGrenadesAtStart;
  if (grenadetext) grenadetext->text = std::to_string(grenade);
  oldGrenade_ = grenade;
  HaveWeapons.assign(Weapons.size(), false);
  if (!HaveWeapons.empty()) HaveWeapons[0] = true;
  // A list filled beforehand keeps its own length, which may differ from that of Weapons, so the
  // ammunition methods check against WeaponsAmmo.size().
  if (WeaponsAmmo.empty()) WeaponsAmmo.assign(Weapons.size(), 0);
}

void weaponselector::onStart() {
  // No cycling until the mission's first weapon is out: the key would put away a gun not yet
  // shown and the two selections would both bring one out.
  swapweapondelaybtn_ = true;
  start(selection(this, currentweapon));
}

void weaponselector::onRemove() {
  // A selector created later has already taken `instance`; removing this one must not clear that.
  if (instance.get() == this) instance.reset();
}

void weaponselector::showAIM(bool show) {
  if (AIM) AIM->setActive(show);
}

// Adds to the reserve, where UpdateCurrentWeaponAmmo replaces it: with 30 stored, 20 gives 50 here
// and 20 there. An empty list is filled first, so a call before onCreate still counts.
void weaponselector::InitCurrentWeaponAmmo(int amountAmmo) {
  if (WeaponsAmmo.empty()) WeaponsAmmo.assign(Weapons.size(), 0);
  if (currentweapon >= 0 && currentweapon < static_cast<int>(WeaponsAmmo.size()))
    WeaponsAmmo[static_cast<std::size_t>(currentweapon)] += amountAmmo;
}

void weaponselector::UpdateCurrentWeaponAmmo(int amountAmmo) {
  if (currentweapon >= 0 && currentweapon < static_cast<int>(WeaponsAmmo.size()))
    WeaponsAmmo[static_cast<std::size_t>(currentweapon)] = amountAmmo;
}

void weaponselector::PickAmmo(int weaponNumber, int amountAmmo) {
  if (weaponNumber < 0 || weaponNumber >= static_cast<int>(WeaponsAmmo.size())) {
    world().errorOnce("pickammo:" + std::to_string(weaponNumber),
                      "an ammunition pickup names weapon " + std::to_string(weaponNumber) + " of " +
                          std::to_string(WeaponsAmmo.size()) + "; set the pickup's weapon number to one in the list");
    return;
  }
  int& reserve = WeaponsAmmo[static_cast<std::size_t>(weaponNumber)];
  reserve += amountAmmo;
  // The message carries the new total, not the amount picked up: 30 in reserve plus 20 sends 50.
  if (weaponNumber == currentweapon)
    if (SceneObject* w = weaponAt(weaponNumber)) w->broadcast("pickAmmo", MessageArg(reserve), true);
}

void weaponselector::PickGrenades(int amount) {
  // The cap below relies on a positive amount: subtracting it from the maximum cannot overflow
  // then, and the sum is formed only when it fits.
  if (amount <= 0) return;
  // The HUD's count follows on the next frame, as it does after a throw.
  grenade = grenade > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max() : grenade + amount;
}

void weaponselector::playSwithSound() {
  if (myaudioSource && switchsound.valid()) myaudioSource->playOneShot(switchsound, 1.0f);
}

void weaponselector::hidecurrentWeapon(int index) { start(putAway(this, index)); }
void weaponselector::selectWeapon(int index) { start(selection(this, index)); }
void weaponselector::showCurrentWeapon(int index) { start(bringOut(this, index)); }

Routine weaponselector::selection(Ref<weaponselector> selector, int index) {
  if (!selector) co_return;
  if (!selector->validIndex(index, "the selection's")) {
    selector->swapweapondelaybtn_ = false;
    co_return;
  }
  if (SceneObject* old = selector->weaponAt(selector->previousWeapon_)) old->broadcast("doRetract");
  co_await seconds(kSelectDelay);
  if (!selector) co_return;
  // Whatever the last selection brought out goes away now, even if another selection ran
  // meanwhile: one weapon in hand, and the kill counters credit it.
  if (SceneObject* old = selector->weaponAt(selector->previousWeapon_)) old->setActive(false);
  // On a ladder the hands stay empty: the climb's end brings this weapon out.
  if (SceneObject* shown = selector->weaponAt(index); shown && !selector->hideweapons) {
    shown->setActive(true);
    shown->broadcast("doNormal");
  }
  selector->previousWeapon_ = index;
  selector->swapweapondelaybtn_ = false;
  if (CheckActiveWeapon* check = CheckActiveWeapon::instance.get()) check->CheckGuns();
}

Routine weaponselector::putAway(Ref<weaponselector> selector, int index) {
  if (!selector) co_return;
  if (SceneObject* w = selector->weaponAt(index)) w->broadcast("doRetract");
  co_await seconds(kSwapDelay);
  if (!selector) co_return;
  if (SceneObject* w = selector->weaponAt(index)) w->setActive(false);
}

Routine weaponselector::bringOut(Ref<weaponselector> selector, int index) {
  co_await seconds(kSwapDelay);
  if (!selector) co_return;
  if (SceneObject* w = selector->weaponAt(index)) {
    w->setActive(true);
    w->broadcast("doNormal");
  }
}

Routine weaponselector::climbSwap(Ref<weaponselector> selector, int index, bool hide, unsigned ticket) {
  if (!selector) co_return;
  if (hide)
    if (SceneObject* w = selector->weaponAt(index)) w->broadcast("doRetract");
  co_await seconds(kSwapDelay);
  // Overtaken: a climb that ended (or began again) while this one waited has the last word,
  // so a touch of a ladder shorter than the put-away does not leave the hands empty.
  if (!selector || selector->climbTicket_ != ticket) co_return;
  SceneObject* w = selector->weaponAt(index);
  if (!w) co_return;
  w->setActive(!hide);
  if (!hide) w->broadcast("doNormal");
}

int weaponselector::nextOwned(int from) const {
  const int count = static_cast<int>(Weapons.size());
  if (count == 0) return -1;
  // Round the list once, from the weapon after `from` back to it: past the last index the
  // search carries on at the first, so the rifle the mission started with comes round again.
  for (int step = 1; step < count; ++step) {
    // Wraps past the end: with 25 weapons, from 24 and step 1 give 25 % 25 = 0. Adding count
    // before the second remainder keeps a negative `from` in range: with 5 weapons, -3 and step 1
    // give -2, then 3.
    const int c = ((from + step) % count + count) % count;
    if (c == kSkippedAfter + 1) continue;
    if (owns(c)) return c;
  }
  // The loop left `from` out, so it is the answer when it found nothing; a `from` outside the list
  // gives -1.
  return from >= 0 && from < count ? from : -1;
}

void weaponselector::cycle() {
  const int next = nextOwned(weaponIndex);
  if (next < 0) return;  // no weapon list at all
  // With nothing else owned `next` is the weapon in hand: it goes away and comes back, and the
  // key is free again once the selection is done.
  swapweapondelaybtn_ = true;
  // The old index is passed by value before weaponIndex changes below. The old weapon goes after
  // 0.15 seconds and the new one appears after 0.5, leaving about 0.35 seconds with neither shown.
  start(putAway(this, weaponIndex));
  playSwithSound();
  start(selection(this, next));
  weaponIndex = next;
}

void weaponselector::refreshTexts() {
  const bool haveReserve = currentweapon >= 0 && currentweapon < static_cast<int>(WeaponsAmmo.size());
  // Here -1 covers both a missing entry and a stored -1; either leaves the text empty.
  const int reserve = haveReserve ? WeaponsAmmo[static_cast<std::size_t>(currentweapon)] : -1;
  if (ammotext && (currentammo != oldAmmo_ || reserve != oldTotalAmmo_)) {
    // Written into the text's own buffer: a shot changes it, and a shot must not allocate.
    char shown[32] = "";
    // At worst two 11-character numbers, three characters between them and the terminator take 26
    // of the 32 bytes.
    if (reserve != -1) std::snprintf(shown, sizeof shown, "%d / %d", currentammo, reserve);
    ammotext->text.assign(shown);
    oldAmmo_ = currentammo;
    oldTotalAmmo_ = reserve;
  }
  if (grenadetext && grenade != oldGrenade_) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", grenade);
    grenadetext->text.assign(shown);
    oldGrenade_ = grenade;
  }
}

void weaponselector::onFrame() {
  refreshTexts();
  if (TouchInput::of(world()).pressedThisFrame("N") && !swapweapondelaybtn_) cycle();
  followClimb();
}

void weaponselector::followClimb() {
  // One put-away when a climb begins and one bring-out when it ends, for the weapon in hand.
  if (hideweapons == climbHeading_) return;
  climbHeading_ = hideweapons;
  start(climbSwap(this, weaponIndex, hideweapons, ++climbTicket_));
}

}  // namespace dm
