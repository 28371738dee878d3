/*
 * Turns the player's arrival near a barrel into a new aim target. Two routes, a trigger collider
 * and a per-frame distance test, lead to playerEntered, which does nothing once the barrel has
 * exploded. The distance route remembers the last frame's result, so standing inside does not fire
 * again.
 */
#include "player/aim_at_barrel.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/store/store.h"
#include "player/find_closest.h"
#include "player/look_at_enemy.h"
#include "progress/keys.h"
#include "zombies/metal_barrel.h"

namespace dm {

namespace {

constexpr unsigned kPlayerSearchFrames = 30;

}  // namespace

void AimAtBarrel::onTriggerEnter(Collider& other) {
  if (other.object().hasTag("Player")) playerEntered();
}

void AimAtBarrel::onFrame() {
  if (radius <= 0.0f) return;
  // The search walks the whole scene: once, and again now and then only while there is none.
  if (!player_.get() && clock().frameCount % kPlayerSearchFrames == 1) player_ = world().findWithTag("Player");
  const SceneObject* player = player_.get();
  const glm::vec3 d = player ? player->position() - object().position() : glm::vec3(0.0f);
  // Squared lengths spare a square root: with radius 3, a player 2 metres off passes as 4 <= 9.
  const bool inside = player && glm::dot(d, d) <= radius * radius;
  if (inside && !inside_) playerEntered();
  inside_ = inside;
}

void AimAtBarrel::playerEntered() {
  const MetalBarrel* barrel = object().getInParent<MetalBarrel>();
  if (!barrel || barrel->exploded) return;
  // Written only when the value differs, so later entries leave the store alone.
  if (store().getInt(keys::kBarrelTutorial) != 1) store().setInt(keys::kBarrelTutorial, 1);
  if (FindClosest* finder = FindClosest::instance.get()) finder->wait = false;
  const SceneObject& drum = barrel->object();
  if (LookAtEnemy* aim = LookAtEnemy::instance.get(); aim && !drum.children().empty()) aim->enemy = drum.children().front();
}

}  // namespace dm
