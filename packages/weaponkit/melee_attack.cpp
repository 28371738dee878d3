/*
 * Splits a swing in two: melee starts the animation and sound and schedules fireMelee, which looks
 * up the firer only when the blow lands, so a rayfirer changed during the delay is the one used.
 */
#include "packages/weaponkit/melee_attack.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "packages/weaponkit/melee_ray.h"

namespace dm {

void MeleeAttack::melee() {
  // With no clips there is nothing to index, so only the animation is skipped; the sound and the
  // blow still follow.
  if (!attackAnimations.empty()) {
    const int pick = random().range(0, static_cast<int>(attackAnimations.size()));
    if (AnimationPlayer* swing = object().get<AnimationPlayer>())
      swing->play(attackAnimations[static_cast<std::size_t>(pick)]);
  }
  if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(attackSound);
  invoke("fireMelee", delay);
}

void MeleeAttack::fireMelee() {
  SceneObject* firer = rayfirer.get();
  MeleeRay* ray = firer ? firer->get<MeleeRay>() : nullptr;
  if (!ray) {
    world().errorOnce("MeleeAttack.rayfirer", "MeleeAttack on " + object().name() +
                                                  ": rayfirer carries no melee ray; swings hit nothing until it is set");
    return;
  }
  ray->fireMelee();
}

void MeleeAttack::reflect(TypeBuilder<MeleeAttack>& t) {
  t.field("attackAnimations", &MeleeAttack::attackAnimations);
  t.field("delay", &MeleeAttack::delay);
  t.field("rayfirer", &MeleeAttack::rayfirer);
  t.message("melee", &MeleeAttack::melee);
  // melee passes this same string to invoke, so rename both together.
  t.op("fireMelee", &MeleeAttack::fireMelee);
}

}  // namespace dm
