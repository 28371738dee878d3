/*
 * Walks through a list of weapon models, showing one at a time, and equips the one on show if it
 * is owned. Both step() and reset() settle counter_ first, since equip() reads it.
 */
#include "armory/guns_buttons.h"

#include <string>

#include "armory/ownership.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace dm {

namespace {

void show(std::vector<ObjectRef>& list, int i, bool shown) {
  if (i < 0 || i >= static_cast<int>(list.size())) return;
  if (SceneObject* o = list[static_cast<std::size_t>(i)].get()) o->setActive(shown);
}

}  // namespace

void ModelBrowser::step(int by) {
  const int next = counter_ + by;
  // Past either end the model stays and equip() runs again for it: with three models and counter_
  // at 2, a step of 1 changes nothing on show.
  if (next >= 0 && next < static_cast<int>(Guns.size())) {
    show(Guns, next, true);
    show(Guns, counter_, false);
    counter_ = next;
  }
  equip();
}

void ModelBrowser::reset() {
  for (int i = 0; i < static_cast<int>(Guns.size()); ++i) show(Guns, i, false);
  show(Guns, 0, true);
  counter_ = 0;
  equip();
}

void ModelBrowser::equip() {
  const bool rifle = category_ == keys::WeaponCategory::Rifle;
  const bool owned = armory::owns(store(), category_, counter_);
  if (SceneObject* mark = NotOwned.get()) mark->setActive(!owned);
  if (!owned) {
    world().log().info(std::string(rifle ? "rifle " : "pistol ") + std::to_string(counter_) +
                       " is not owned; the equipped one stays. Buy it in the armory.");
    return;
  }
  store().setInt(rifle ? keys::kCurrentRifle : keys::kCurrentPistol, counter_);
}

}  // namespace dm
