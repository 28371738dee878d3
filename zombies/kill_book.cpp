#include "zombies/kill_book.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "mission/spawner.h"
#include "progress/keys.h"

namespace dm {

KillBook::KillBook(World& world) : world_(world) {}

const KillBook::Entry* KillBook::find(const SceneObject& zombie) const {
  for (const Entry& e : entries_)
    if (e.zombie == zombie.handle()) return &e;
  return nullptr;
}

// The reference points into a vector, so a later call that adds a zombie can invalidate it. Finish
// with it before asking for another entry.
KillBook::Entry& KillBook::entry(const SceneObject& zombie) {
  if (const Entry* e = find(zombie)) return const_cast<Entry&>(*e);
  entries_.push_back({zombie.handle()});
  return entries_.back();
}

bool KillBook::booked(const SceneObject& zombie) const {
  const Entry* e = find(zombie);
  return e && e->booked;
}

bool KillBook::firstReportOnCorpse(SceneObject& zombie) {
  Entry& e = entry(zombie);
  if (e.reported) return false;
  e.reported = true;
  return true;
}

float KillBook::corpseRemovalDelay(float delay) {
  const double now = world_.clock().gameTime;
  // For example, at game time 100 with a delay of 1.5, the first corpse is due at 101.5, the
  // second about 0.017 later, and a twelfth at about 101.68, so that call returns roughly 1.68.
  const double due = std::max(now + delay, lastCorpseDue_ + kCorpseSpacing);
  lastCorpseDue_ = due;
  return static_cast<float>(due - now);
}

bool KillBook::book(SceneObject& zombie, KillCause cause) {
  Entry& e = entry(zombie);
  if (e.booked) return false;
  // Marked before any counter changes, so whichever cause arrives first decides the counter and
  // later causes add nothing. Cash is paid here only for HitZone.
  e.booked = true;
  Store& store = world_.store();
  switch (cause) {
    case KillCause::HitZone:
      keys::addInt(store, keys::kTotalKilledZombies, 1);
      keys::addInt(store, keys::kCash, kCashPerKill);
      countForGunInHand();
      break;
    case KillCause::Barrel:
      keys::addInt(store, keys::kKilledByBarrel, 1);
      break;
    case KillCause::Grenade:
      keys::addInt(store, keys::kKilledByGrenade, 1);
      break;
  }
  // The HUD's cash follows at once, not at the next zombie to leave play.
  if (batching_ > 0)
    hudBehind_ = true;
  else
    showOnHud();
  return true;
}

void KillBook::showOnHud() {
  hudBehind_ = false;
  // By the type's name, which needs no learning which types are spawners: the scene's first
  // kill, often a blast's dozen, is a busy frame already.
  if (auto* spawner = static_cast<Spawner*>(world_.findComponentByType(Spawner::staticType().name())))
    spawner->UpdateCounterZombie();
}

// Batches may nest: only the last one released redraws, and only if a kill was booked meanwhile.
KillBook::HudBatch::~HudBatch() {
  if (--book_.batching_ == 0 && book_.hudBehind_) book_.showOnHud();
}

void KillBook::countForGunInHand() {
  // The loadout's CheckActiveWeapon names the gun in hand; reached by name so a scene without
  // guns (a test yard, the menus' backdrop) books the kill without one.
  const Component* active = world_.findComponentByType("CheckActiveWeapon");
  if (!active) {
    world_.errorOnce("KillBook.gun", "a zombie kill was booked with no CheckActiveWeapon in the scene, so no gun's "
                                     "kill counter grew; the player's loadout carries one");
    return;
  }
  const Field* field = active->type().findField("CurrentActiveGun");
  const Value gun = field ? field->get(*active, 0) : Value{};
  const SceneObject* object = std::holds_alternative<ObjectRef>(gun) ? std::get<ObjectRef>(gun).get() : nullptr;
  // The kill and its cash are already stored by now, so returning early loses only the gun's own
  // count.
  if (!object) return;  // between guns: nothing in hand
  keys::addInt(world_.store(), object->name(), 1);
}

bool bookKill(World& world, SceneObject& zombie, KillCause cause) { return world.subsystem<KillBook>().book(zombie, cause); }

}  // namespace dm
