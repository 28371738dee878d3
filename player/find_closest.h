// FindClosest: the aim assistance's list of zombies in play, on the player, and the nearest of
// them. The spawner is the only one that adds to the list or takes from it, keeping it in step
// with its own; every frame while `wait` is set the nearest entry's aim point (its first child)
// becomes closestEnemy. A barrel holding the aim clears `wait`; the barrel's blast and the
// trigger by the barrels set it again. Also the painkiller button's handler: +30 health, once.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

// Health a painkiller gives back, in the player's percent; no ceiling.
inline constexpr int kPainKillerHealth = 30;

class FindClosest : public Component {
  DM_COMPONENT(FindClosest)
 public:
  static inline Ref<FindClosest> instance;

  std::vector<ObjectRef> allEnemiesList;  // zombies in play, in spawn order
  ObjectRef closestEnemy;                 // the nearest one's aim point; none with an empty list
  int enemyindex = 0;
  bool wait = true;  // tracking on; cleared while a barrel holds the aim

  void onCreate() override { instance = this; }
  void onStart() override;
  void onFrame() override;

  void PainKillerUsed(SceneObject* painkillerbutton);

  // The nearest search on its own (what every frame runs while `wait` is set).
  void findNearest();

  static void reflect(TypeBuilder<FindClosest>& t);

 private:
  Component* healthBridge();

  Ref<Component> health_;  // the player's health bridge on this object, found when it starts
  bool painKillerTaken_ = false;
};

}  // namespace dm
