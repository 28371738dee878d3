/*
 * Subtracts blows from a plain counter, which can go below zero.
 */
#include "packages/zombieai/player_damage_receiver.h"

namespace dm {

void StandInPlayerHealth::ZombieHit(int damage, SceneObject&) {
  health -= damage;
  ++blowsTaken;
}

}  // namespace dm
