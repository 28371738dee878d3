// The timed pieces of a gun: each runs some steps, waits game seconds (or a frame) and goes on.
// Pausing holds them; putting the gun away stops them.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/effects.h"
#include "engine/physics/rigid_body.h"
#include "player/effect_pool.h"
#include "player/generic_shooter.h"
#include "player/shell_case.h"
#include "player/weapon_selector.h"

namespace dm {

namespace {
// How an ejected shell leaves the gun, in the shell's own axes: out to the right and up, and
// tumbling.
const glm::vec3 kShellPush{60.0f, 70.0f, 0.0f};
const glm::vec3 kShellSpin{500.0f, 20.0f, 800.0f};
// A grenade arm or melee weapon without a clip to time it still goes back after this long.
constexpr float kArmFallback = 0.5f;
}  // namespace

float genericShooter::defaultClipLength(const ObjectRef& arm, const char* what) {
  const AnimationPlayer* player = arm ? arm->get<AnimationPlayer>() : nullptr;
  const AnimationClip* clip = player ? player->find(player->defaultClip) : nullptr;
  if (clip) return clip->length;
  world().errorOnce(std::string("arm-clip:") + what + object().name(),
                    object().name() + ": the " + what + " has no animation player with a default clip; it is put back after " +
                        std::to_string(kArmFallback) + " s");
  return kArmFallback;
}

Routine genericShooter::shellEjection(float wait) {
  co_await seconds(wait);
  if (shell.empty() || !shellPos) co_return;
  SceneObject* copy = effects().take(shell, shellPos->position(), shellPos->rotation());
  if (!copy) co_return;
  const Ref<SceneObject> spent(copy);
  co_await nextFrame();
  if (!spent) co_return;
  if (auto* flight = spent->get<ShellCase>()) {
    // The push as one physics step of it would leave a case of unit mass.
    flight->launch(kShellPush * clock().physicsStepLength, kShellSpin);
  } else if (auto* body = spent->get<RigidBody>()) {
    body->addRelativeForce(kShellPush);
    body->addRelativeTorque(kShellSpin);
  }
  spent->setRotation(object().localRotation() * math::angleAxis(random().range(-90.0f, 90.0f), math::kUp));
}

Routine genericShooter::magazineHiding(float wait) {
  if (clipShell) clipShell->setActive(false);
  co_await seconds(wait);
  if (clipShell) clipShell->setActive(true);
}

Routine genericShooter::reloadTiming(float length) {
  setPlayerCanClimb(false);
  const int m = currentammo;
  isreloading = true;
  canaim = false;
  co_await seconds(length * 0.5f);
  // The rounds still in the magazine are not returned to the reserve.
  currentammo = std::min(std::max(clipSize, clipSize - m), ammo);
  const int taken = std::min(clipSize, ammo);
  ammo -= taken;
  if (inventory) inventory->UpdateCurrentWeaponAmmo(ammo);
  co_await seconds(length * 0.5f);
  isreloading = false;
  canaim = true;
  setPlayerCanClimb(true);
}

Routine genericShooter::muzzleFlash() {
  if (muzzlesmoke)
    if (auto* smoke = muzzlesmoke->get<ParticleSystem>()) smoke->emit(1);
  if (!muzzle) co_return;
  muzzle->setLocalEulerAngles({0.0f, 0.0f, random().range(0.0f, 360.0f)});
  muzzle->setActive(true);
  co_await seconds(kFlashTime);
  if (muzzle) muzzle->setActive(false);
}

// The grenade and melee switches: the gun goes down, the arm comes up and is told what to do
// (a receiver is expected), and when the arm's clip has played the gun comes back.
Routine genericShooter::armSwitch(ObjectRef arm, const char* message, const char* what) {
  canfire = false;
  retract = true;
  armOut_ = true;
  if (arm) {
    arm->setActive(true);
    arm->broadcast(message, {}, true);
  }
  co_await seconds(defaultClipLength(arm, what));
  retract = false;
  canaim = canfire = true;
  if (arm) arm->setActive(false);
  armOut_ = false;
}

Routine genericShooter::grenadeSwitch() { return armSwitch(grenadethrower, "throwstuff", "grenade arm"); }

Routine genericShooter::meleeSwitch() {
  // Out already: the swing under way is the one the player gets.
  if (meleeweapon && meleeweapon->activeInHierarchy()) return {};
  return armSwitch(meleeweapon, "melee", "melee weapon");
}

}  // namespace dm
