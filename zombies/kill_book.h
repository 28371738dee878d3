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
inline constexpr double kCorpseSpacing = 1.0 / 60.0;  // game seconds between two corpses' removals

class KillBook : public Subsystem {
 public:
  explicit KillBook(World& world);

  // Books the kill of the zombie rooted at `zombie`, the first time only; returns whether this
  // call booked it. A hit-zone kill also adds 1 to the counter named after the gun in hand.
  bool book(SceneObject& zombie, KillCause cause);
  bool booked(const SceneObject& zombie) const;
  // True for the first report that finds this zombie dead (its body is then taken away once).
  bool firstReportOnCorpse(SceneObject& zombie);
  // Game seconds from now until a corpse reported now is taken away: `delay`, unless bodies
  // are already due then, when it waits its turn (kCorpseSpacing after the last). A blast that
  // reports a dozen corpses at once would otherwise clear them all, limbs, gore and physics, in
  // one frame; one after another, a frame apart, nobody sees the difference.
  float corpseRemovalDelay(float delay);

  // While one is held, kills booked wait to show on the HUD until it is let go: a blast books
  // its dozen at once and redraws the counters once.
  class HudBatch {
   public:
    explicit HudBatch(KillBook& book) : book_(book) { ++book_.batching_; }
    ~HudBatch();
    HudBatch(const HudBatch&) = delete;
    HudBatch& operator=(const HudBatch&) = delete;

   private:
    KillBook& book_;
  };

  void sceneUnloading() override {
    entries_.clear();
    lastCorpseDue_ = -1.0;
  }

 private:
  struct Entry {
    Handle zombie;
    bool booked = false;
    bool reported = false;
  };
  Entry& entry(const SceneObject& zombie);
  const Entry* find(const SceneObject& zombie) const;
  void countForGunInHand();
  void showOnHud();

  World& world_;
  std::vector<Entry> entries_;  // in the order zombies were first booked or reported
  double lastCorpseDue_ = -1.0;  // game time the latest corpse is to go
  int batching_ = 0;
  bool hudBehind_ = false;  // a kill was booked under a batch
};

// The scene's kill book.
bool bookKill(World& world, SceneObject& zombie, KillCause cause);

}  // namespace dm
