/*
 * Looks each layer number up by name once, on first use, and changes a physics world's collision
 * matrix only where it differs from what is wanted.
 */
#include "zombies/zombie_layers.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace dm {

int zombieLayer() {
  static const int layer = layerNamed("Zombie");
  return layer;
}

int zombieTriggerLayer() {
  static const int layer = layerNamed("ZombieTrigger");
  return layer;
}

void keepZombiesApart(PhysicsWorld& physics) {
  const int zombie = zombieLayer(), trigger = zombieTriggerLayer();
  static const int player = layerNamed("Player");
  const LayerMask meets = layerBit(trigger) | layerBit(player);
  if (physics.collisionMask(zombie) == meets) return;
  // Writes the pairs outside the mask as well, so zombie against zombie is switched off too.
  for (int l = 0; l < 32; ++l) physics.setLayersCollide(zombie, l, (meets & layerBit(l)) != 0);
}

int debrisLayer() {
  static const int layer = layerNamed("BarrelDebris");
  return layer;
}

void keepDebrisApart(PhysicsWorld& physics) {
  const int debris = debrisLayer();
  // Touches this one pair only; debris keeps its setting against other layers.
  if (physics.layersCollide(debris, debris)) physics.setLayersCollide(debris, debris, false);
}

}  // namespace dm
