#include "player/aim_at_barrel.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/store/store.h"
#include "player/find_closest.h"
#include "player/look_at_enemy.h"
#include "progress/keys.h"
#include "zombies/metal_barrel.h"

namespace dm {

void AimAtBarrel::onTriggerEnter(Collider& other) {
  if (!other.object().hasTag("Player")) return;
  const MetalBarrel* barrel = object().getInParent<MetalBarrel>();
  if (!barrel || barrel->exploded) return;
  if (store().getInt(keys::kBarrelTutorial) != 1) store().setInt(keys::kBarrelTutorial, 1);
  if (FindClosest* finder = FindClosest::instance.get()) finder->wait = false;
  const SceneObject& drum = barrel->object();
  if (LookAtEnemy* aim = LookAtEnemy::instance.get(); aim && !drum.children().empty()) aim->enemy = drum.children().front();
}

}  // namespace dm
