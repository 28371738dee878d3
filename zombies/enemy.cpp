/*
 * Removes its own object from the world when a "bullet"-tagged collider enters its trigger.
 */
#include "zombies/enemy.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace dm {

void Enemy::onTriggerEnter(Collider& other) {
  if (other.object().hasTag("bullet")) world().remove(object());
}

}  // namespace dm
