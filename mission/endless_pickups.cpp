/*
 * Fills the spots at start and again whenever the patch's x has changed; boxes_ records which
 * spots still hold a box.
 */
#include "mission/endless_pickups.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "packages/weaponkit/ammo_pickup.h"

namespace dm {

void EndlessPickups::onStart() {
  // One reference for each spot, made before refill indexes them.
  boxes_.resize(spots.size());
  placedAt_ = object().position().x;
  refill();
}

void EndlessPickups::onFrame() {
  // A leap moves the patch along x only; a box is filled once per leap, not chased every frame.
  const float x = object().position().x;
  if (x == placedAt_) return;
  placedAt_ = x;
  refill();
}

void EndlessPickups::refill() {
  const glm::vec3 origin = object().position();
  for (std::size_t i = 0; i < spots.size(); ++i) {
    // A box nobody took keeps its place, so a spot never gets a second one.
    if (boxes_[i].get()) continue;
    SceneObject* box = world().spawn(pickupTemplate, origin + glm::vec3(spots[i], 0.0f, 0.0f), glm::quat(1, 0, 0, 0),
                                     &object());
    if (!box) {
      world().errorOnce("EndlessPickups.template", "EndlessPickups: no template named \"" + pickupTemplate +
                                                       "\"; the run's road carries no ammunition");
      // All spots share one template, so the first failure ends the pass.
      return;
    }
    // The amount is set here on the new component, not taken from the template.
    box->add<AmmoPickup>().amountAmmo = amountAmmo;
    boxes_[i] = ObjectRef(box);
  }
}

}  // namespace dm
