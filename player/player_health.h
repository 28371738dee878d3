// VerdelAIPlayerHealth: the player's health as the rest of the game sees it, an integer
// percentage on the HUD. Zombie blows (through the zombie AI package's receiver) and zombies
// touching the player (once each as it comes up against the player, however many of its parts
// touch; a fallen one's body not at all) lower it and hurt the player controller by the same
// amount; every blow
// raises DamageEvent, and every blow that leaves it at or below 0 raises DeathEvent (again on
// each further blow: listeners tolerate repeats). The scene binds DeathEvent to the mission's
// player-died ending.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "packages/zombieai/player_damage_receiver.h"

namespace dm {

class Text;
class playercontroller;

class VerdelAIPlayerHealth : public PlayerDamageReceiver {
  DM_COMPONENT(VerdelAIPlayerHealth)
 public:
  int CurrentHealth = 100;  // may go below 0
  Ref<Text> Health;         // shows CurrentHealth followed by " %"
  Event DamageEvent;
  Event DeathEvent;
  Ref<playercontroller> controller;  // found on the same object when the component starts

  void DamagePlayer(int amount);
  void PlayerDeath();

  // The zombie AI package's blow.
  void ZombieHit(int damage, SceneObject& zombie) override;
  bool alive() const override { return CurrentHealth > 0; }

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void reflect(TypeBuilder<VerdelAIPlayerHealth>& t);

 private:
  // The zombies touching the player now, each with how many of its parts are inside: a zombie
  // costs its 2 percent as it comes up against the player, not once per body part.
  struct Touching {
    ObjectRef zombie;
    int parts = 0;
  };
  std::vector<Touching> touching_;
};

}  // namespace dm
