// PlayerDamageReceiver: how a zombie's blow reaches the player. Zombies look for one on the
// "Player"-tagged object's tree and hand it their kind's damage when a blow lands. The player's
// health bridge derives from it; StandInPlayerHealth is a plain health counter for scenes
// and tests that have no real player.
#pragma once

#include "engine/core/component.h"

namespace dm {

class PlayerDamageReceiver : public Component {
 public:
  // A blow of `damage` from the zombie rooted at `zombie` has landed.
  virtual void ZombieHit(int damage, SceneObject& zombie) = 0;
  // Zombies stop winding up blows at a player who is no longer alive.
  virtual bool alive() const { return true; }

 protected:
  PlayerDamageReceiver() = default;
};

class StandInPlayerHealth : public PlayerDamageReceiver {
  DM_COMPONENT(StandInPlayerHealth)
 public:
  int health = 100;
  int blowsTaken = 0;

  void ZombieHit(int damage, SceneObject& zombie) override;
  bool alive() const override { return health > 0; }

  static void reflect(TypeBuilder<StandInPlayerHealth>& t) { t.field("health", &StandInPlayerHealth::health); }
};

}  // namespace dm
