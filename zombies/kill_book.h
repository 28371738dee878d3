// The one place a zombie's kill is booked into the store. One zombie, one kill: whatever
// reports it (a hit zone finding it dead, a barrel's or a grenade's blast), a zombie adds at
// most one to the mission's kill sum ("TotalKilledZombies" + "KilledByBarrel" +
// "KilledByGrenade") and pays its 100 cash once. Kept per scene, by the zombie's root object.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/subsystem.h"

namespace dm {

class SceneObject;
class World;

enum class KillCause {
  HitZone,  // a hit zone found the zombie dead: the kill, 100 cash and the gun in hand's counter
  Barrel,   // caught by a barrel's blast: "KilledByBarrel"
  Grenade,  // caught by a grenade's blast: "KilledByGrenade"
};

inline constexpr int kCashPerKill = 100;

class KillBook : public Subsystem {
 public:
  explicit KillBook(World& world);

  // Books the kill of the zombie rooted at `zombie`, the first time only; returns whether this
  // call booked it. A hit-zone kill also adds 1 to the counter named after the gun in hand.
  bool book(SceneObject& zombie, KillCause cause);
  bool booked(const SceneObject& zombie) const;
  // True for the first report that finds this zombie dead (its body is then taken away once).
  bool firstReportOnCorpse(SceneObject& zombie);

  void sceneUnloading() override { entries_.clear(); }

 private:
  struct Entry {
    Handle zombie;
    bool booked = false;
    bool reported = false;
  };
  Entry& entry(const SceneObject& zombie);
  const Entry* find(const SceneObject& zombie) const;
  void countForGunInHand();

  World& world_;
  std::vector<Entry> entries_;  // in the order zombies were first booked or reported
};

// The scene's kill book.
bool bookKill(World& world, SceneObject& zombie, KillCause cause);

}  // namespace dm
