#include "player/generic_shooter.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/touchinput/touch_input.h"
#include "player/effect_pool.h"
#include "player/peers.h"
#include "player/raycast_fire.h"
#include "player/weapon_selector.h"

namespace dm {

void genericShooter::reflect(TypeBuilder<genericShooter>& t) {
  t.op("fire", &genericShooter::fire);
  t.op("reload", &genericShooter::reload);
  // "doNormal" runs onstart(), the drawing of the gun, and not the component's onStart(), which
  // would also reset clipSize.
  t.message("doNormal", &genericShooter::onstart);
  t.message("doRetract", &genericShooter::doRetract);
  t.message("pickAmmo", &genericShooter::pickAmmo);
  t.field("runXrotation", &genericShooter::runXrotation);
  t.field("runYrotation", &genericShooter::runYrotation);
  t.field("aimFOV", &genericShooter::aimFOV);
  t.field("normalFOV", &genericShooter::normalFOV);
  t.field("weaponaimFOV", &genericShooter::weaponaimFOV);
  t.field("weaponnormalFOV", &genericShooter::weaponnormalFOV);
  t.field("speed", &genericShooter::speed);
  t.field("projectilecount", &genericShooter::projectilecount);
  t.field("spreadNormal", &genericShooter::spreadNormal);
  t.field("spreadAim", &genericShooter::spreadAim);
  t.field("force", &genericShooter::force);
  t.field("damage", &genericShooter::damage);
  t.field("range", &genericShooter::range);
  t.field("AimRecoil", &genericShooter::AimRecoil);
  t.field("NoAimRecoil", &genericShooter::NoAimRecoil);
  t.field("fireAnim", &genericShooter::fireAnim);
  t.field("reloadAnim", &genericShooter::reloadAnim);
  t.field("readyAnim", &genericShooter::readyAnim);
  t.field("hideAnim", &genericShooter::hideAnim);
  t.field("fireAnimSpeed", &genericShooter::fireAnimSpeed);
  t.field("shell", &genericShooter::shell);
  t.field("shellPos", &genericShooter::shellPos);
  t.field("shellejectdelay", &genericShooter::shellejectdelay);
  t.field("ammo", &genericShooter::ammo);
  t.field("currentammo", &genericShooter::currentammo);
  t.field("clipSize", &genericShooter::clipSize);
  t.field("muzzle", &genericShooter::muzzle);
  t.field("muzzlesmoke", &genericShooter::muzzlesmoke);
  t.field("clipShell", &genericShooter::clipShell);
  t.field("recoilCamera", &genericShooter::recoilCamera);
  t.field("grenadethrower", &genericShooter::grenadethrower);
  t.field("meleeweapon", &genericShooter::meleeweapon);
  t.field("rayfirer", &genericShooter::rayfirer);
  t.field("player", &genericShooter::player);
  t.field("inaccuracy", &genericShooter::inaccuracy);
  t.field("recoil", &genericShooter::recoil);
  t.field("nextField", &genericShooter::nextField);
  t.field("weaponnextfield", &genericShooter::weaponnextfield);
  t.field("canaim", &genericShooter::canaim);
  t.field("canfire", &genericShooter::canfire);
  t.field("canreload", &genericShooter::canreload);
  t.field("retract", &genericShooter::retract);
  t.field("isreloading", &genericShooter::isreloading);
}

// --- Looking things up -------------------------------------------------------------------------

void genericShooter::onCreate() {
  // Either lookup may find nothing yet: onstart() tries again for the firer, and playerRunning()
  // and setPlayerCanClimb() for the controller.
  if (rayfirer) weaponfirer = rayfirer->get<raycastfire>();
  if (player) playercontrol = componentNamed(*player, "playercontroller");
  myanimation = object().get<AnimationPlayer>();
  // The main camera is the one the weapon root hangs under (past the weapon camera, if the gun
  // sits under that); a rig without one uses the scene's first.
  for (SceneObject* o = object().parent(); o && !mainCamera_; o = o->parent())
    if (Camera* c = o->get<Camera>(); c && c != weaponcamera.get()) mainCamera_ = c;
  if (!mainCamera_) mainCamera_ = world().findComponent<Camera>(true);
}

bool genericShooter::playerRunning() {
  if (!playercontrol && player) playercontrol = componentNamed(*player, "playercontroller");
  return running_.get(playercontrol.get(), false);
}

// reloadTiming() clears the flag when a reload begins and sets it again when the reload ends.
void genericShooter::setPlayerCanClimb(bool can) {
  if (!playercontrol && player) playercontrol = componentNamed(*player, "playercontroller");
  setBoolField(playercontrol.get(), "canclimb", can);
}

// True for whatever clip is playing, be it fire, reload, ready or hide; a gun without an animation
// player never counts as animating.
bool genericShooter::animating() const { return myanimation && myanimation->isPlaying(); }

const TouchInput& genericShooter::input() const {
  // Looked up once: a gun reads its controls every frame.
  if (!input_) input_ = &TouchInput::of(world());
  return *input_;
}

EffectPool& genericShooter::effects() {
  if (!effects_) effects_ = &EffectPool::of(world());
  return *effects_;
}

// Takes a button or an analog axis: with the 0.1 threshold, a trigger at 0.05 is ignored and one
// at 0.3 counts.
bool genericShooter::pulled(const char* control) const {
  const TouchInput& in = input();
  return in.held(control) || in.rawAxis(control) > kAxisHeld;
}

bool genericShooter::crosshairOnZombie() const {
  const Camera* cam = mainCamera_.get();
  PhysicsWorld* physics = world().findSubsystem<PhysicsWorld>();
  if (!cam || !physics) return false;
  const SceneObject& eye = cam->object();
  const raycastfire* firer = weaponfirer.get();
  RayHit hit;
  // The ray uses the firer's layer mask, and all layers only when there is no firer.
  if (!physics->raycast(eye.position(), eye.forward(), range, firer ? firer->mask : kAllLayers, hit)) return false;
  // A zombie's hit zone, or a collider of a zombie's own body.
  return hit.object->hasTag("Zombie") || (hit.body && hit.body->object().hasTag("Zombie"));
}

// Call it once a frame, whatever the pose, because it compares "Aim" with the frame before. With
// toggling on, frames of up, down, down, up, down give off, on, on, on, off.
bool genericShooter::aimWanted() {
  const bool now = pulled("Aim");
  const bool pressed = now && !aimWasPulled_;
  aimWasPulled_ = now;
  if (!world().settings().get().toggleAim) {
    // Forgetting the toggle here means that turning the option on later starts from the hip.
    aimToggled_ = false;
    return now;
  }
  if (pressed) aimToggled_ = !aimToggled_;
  return aimToggled_;
}

// --- Moments -----------------------------------------------------------------------------------

void genericShooter::onStart() {
  // The magazine the gun starts with defines a full one, replacing whatever clipSize was loaded
  // with.
  clipSize = currentammo;
  nextField = normalFOV;
  weaponnextfield = weaponnormalFOV;
  if (myanimation) myanimation->stop();
  onstart();
}

// Runs from onStart() and again on each "doNormal", so the steps here must bear repeating.
void genericShooter::onstart() {
  if (myAudioSource) myAudioSource->stop();
  if (fireAudioSource) fireAudioSource->stop();
  if (!weaponfirer && rayfirer) weaponfirer = rayfirer->get<raycastfire>();
  // The firer holds its own copies. Of these only inaccuracy is refreshed every frame; a later
  // change to damage, range, force or projectilecount reaches it at the next onstart().
  if (raycastfire* firer = weaponfirer.get()) {
    firer->inaccuracy = inaccuracy;
    firer->damage = damage;
    firer->range = range;
    firer->force = force;
    firer->projectilecount = projectilecount;
  }
  if (!inventory && player) {
    // Once per gun: its starting reserve joins the selector's stored reserve.
    inventory = player->get<weaponselector>();
    if (inventory) inventory->InitCurrentWeaponAmmo(ammo);
  }
  // The crosshair stays hidden until the gun is ready, and the early return for a reload leaves it
  // hidden.
  if (inventory) inventory->showAIM(false);
  if (myanimation) myanimation->stop();
  if (isreloading) {
    reload();  // refused: the reload under way finishes it
    world().log().info("isreloading");
    return;
  }
  // Putting the gun away stops magazineHiding() before it can show the magazine again, so it is
  // shown here.
  if (clipShell) clipShell->setActive(true);
  if (myAudioSource && readySound.valid()) {
    myAudioSource->clip = readySound;
    myAudioSource->loop = false;
    myAudioSource->volume = 1.0f;
    myAudioSource->play();
  }
  if (myanimation && !readyAnim.empty()) {
    // fire() leaves its own speed on this same animation player, so each other clip sets it back
    // to 1.
    myanimation->speed = 1.0f;
    myanimation->play(readyAnim);
  }
  world().log().info("Readyreloading");
  canfire = true;
  if (inventory) inventory->showAIM(true);
}

// Only plays the hide clip; it neither lowers the gun through retract nor switches it off.
void genericShooter::doRetract() {
  if (myanimation && !hideAnim.empty()) {
    myanimation->speed = 1.0f;
    myanimation->play(hideAnim);
  }
}

void genericShooter::pickAmmo(int amount) {
  // The amount replaces the reserve: 40 rounds left and a call with 90 make 90, not 130.
  ammo = amount;
  // A gun run dry stopped reloading; a resupply lets it reload again.
  if (ammo > 0) canreload = true;
}

void genericShooter::onDeactivate() {
  // The stopped reloadTiming() can no longer clear this, and reload() refuses while it is set.
  isreloading = false;
  aimToggled_ = false;  // a gun put away comes back out at the hip
  // Put away in the middle of a grenade or melee switch: the switch will never finish, so it
  // must not leave the gun lowered (unable to aim or fire) when it comes back out.
  if (retract || armOut_) {
    retract = false;
    canaim = true;
    // Only a gun that brought an arm out puts one back. The flag doesn't say which, so both are
    // hidden.
    if (armOut_) {
      if (grenadethrower) grenadethrower->setActive(false);
      if (meleeweapon) meleeweapon->setActive(false);
      armOut_ = false;
    }
  }
}

void genericShooter::moveToward(const glm::vec3& pose, float step) {
  object().setLocalPosition(math::moveToward(object().localPosition(), pose, step));
}

// Sets goals only. The fields are blended earlier in the frame update, so a new goal shows from
// the next frame.
void genericShooter::targetFields(bool aiming) {
  nextField = aiming ? aimFOV : normalFOV;
  weaponnextfield = aiming ? weaponaimFOV : weaponnormalFOV;
}

void genericShooter::onFrame() {
  const TouchInput& in = input();
  const float dt = clock().frameTime;
  const float step = speed * dt;
  // Game time stands still (a pause, a mission's ending): the controls leave the gun alone, or
  // a trigger held over the results would fire a shot no clip ever lets go of.
  const bool stopped = dt <= 0.0f;

  // 1. Manual reload.
  if (!stopped && currentammo != clipSize && ammo > 0 && in.held("Reload")) reload();
  // 2.
  if (weaponfirer) weaponfirer->inaccuracy = inaccuracy;
  // 3. Fields of view.
  if (Camera* cam = mainCamera_.get()) cam->fieldOfView = math::lerp(cam->fieldOfView, nextField, 2.0f * dt);
  if (Camera* cam = weaponcamera.get()) cam->fieldOfView = math::lerp(cam->fieldOfView, weaponnextfield, 2.0f * dt);
  // 4. The magazine for the HUD.
  if (inventory) inventory->currentammo = currentammo;
  // 5. Grenade.
  const float now = static_cast<float>(clock().sceneTime);
  if (!stopped && canfire && inventory && inventory->grenade >= 1 && now > inventory->lastGrenade + kGrenadeGap &&
      !animating() && in.held("ThrowGrenade")) {
    inventory->lastGrenade = now;
    start(grenadeSwitch());
  }
  // 6. Melee.
  if (!stopped && canfire && !animating() && in.held("Melee")) start(meleeSwitch());
  // 7. Pose.
  const bool aimWanted = this->aimWanted();
  const bool running = playerRunning();
  if (retract) {
    canaim = canfire = false;
    moveToward(retractPos, 2.0f * step);
    targetFields(false);
  } else if (running) {
    canfire = false;
    moveToward(runposition, step);
    wantedrotation = {runXrotation, runYrotation, 0.0f};
    targetFields(false);
  } else {
    canfire = true;
    wantedrotation = glm::vec3(0.0f);
    if (aimWanted && canaim) {
      inaccuracy = spreadAim;
      moveToward(aimposition, step);
      targetFields(true);
      recoil = AimRecoil;
    } else {
      inaccuracy = spreadNormal;
      moveToward(normalposition, step);
      targetFields(false);
      recoil = NoAimRecoil;
    }
  }
  // 8. Rotation toward the pose's.
  if (wantedrotation != wantedEuler_) {
    wantedEuler_ = wantedrotation;
    wantedPose_ = math::fromEuler(wantedrotation);
  }
  object().setLocalRotation(math::nlerp(object().localRotation(), wantedPose_, 3.0f * step));
  // 9. Empty magazine.
  if (currentammo <= 0) {
    if (ammo > 0) {
      reload();
    } else {
      canfire = canreload = false;
      if (!stopped && pulled("Fire1") && myAudioSource && !myAudioSource->isPlaying() && emptySound.valid()) {
        myAudioSource->clip = emptySound;
        myAudioSource->loop = false;
        myAudioSource->play();
      }
    }
  }
  // 10. Fire, and the crosshair (hidden while aiming).
  if (isreloading || !canfire) {
    if (inventory) inventory->showAIM(false);
  } else {
    if (inventory) inventory->showAIM(weaponnextfield != weaponaimFOV);
    // Auto-fire asks the crosshair only when a shot could go: one ray a frame at most.
    if (!stopped && (pulled("Fire1") || (world().settings().get().autoFire && !animating() && crosshairOnZombie())))
      fire();
  }
}

// --- Shooting ----------------------------------------------------------------------------------

void genericShooter::fire() {
  // The fire clip sets the rate of fire: one shot per clip.
  if (animating()) return;
  // Only a playing clip is checked above; canfire, isreloading and the magazine are for the caller
  // to check. The kick is not undone here: the pose step draws the gun back, at speed 1 and 0.02 s
  // frames taking three frames for a kick of 0.05.
  glm::vec3 p = object().localPosition();
  p.z += random().range(kKickMin, kKickMax);
  object().setLocalPosition(p);
  // The camera kick: the camera look adds recoil × frame time × 20 to its pitch.
  // Reduced motion keeps the view still; the gun itself still kicks.
  if (recoilCamera && !world().settings().get().reduceMotion) recoilCamera->send("dorecoil", MessageArg(recoil));
  start(muzzleFlash());
  if (raycastfire* firer = weaponfirer.get()) {
    // Set before the shot, so the firer has this gun's muzzle when it fires.
    firer->currentmuzzle = muzzle;
    firer->fire();
  }
  if (fireAudioSource) {
    fireAudioSource->clip = fireSound;
    // A slight change of pitch keeps repeated shots from sounding alike; a random value of 0.5
    // gives 0.95.
    fireAudioSource->pitch = 0.9f + 0.1f * random().value();
    fireAudioSource->play();
  }
  if (myanimation && !fireAnim.empty()) {
    // This speed also sets the rate of fire: at 1.1, a clip of 0.22 s ends in 0.2 s, or about five
    // shots a second.
    myanimation->speed = fireAnimSpeed;
    myanimation->play(fireAnim);
  }
  ++shots_;
  currentammo -= 1;
  start(shellEjection(shellejectdelay));
  if (currentammo <= 0) reload();  // refused while the fire clip plays; the frame update retries
}

void genericShooter::reload() {
  // Refused while a clip plays, after the gun has run dry, or with a reload under way, so callers
  // may ask every frame.
  if (animating() || !canreload || isreloading) return;
  const AnimationClip* clip = myanimation ? myanimation->find(reloadAnim) : nullptr;
  if (!clip) {
    world().errorOnce("reload-clip:" + object().name(),
                      object().name() + ": no reload clip \"" + reloadAnim + "\" on its animation player; the gun reloads at once");
  }
  const float length = clip ? clip->length : 0.0f;
  // Both routines share the clip's midpoint: with a 2 s clip the rounds arrive and the magazine
  // reappears at 1 s, and the gun is ready at 2 s. Without a clip the waits are zero.
  start(reloadTiming(length));
  start(magazineHiding(length * 0.5f));
  if (myAudioSource && reloadSound.valid()) {
    myAudioSource->clip = reloadSound;
    myAudioSource->loop = false;
    myAudioSource->volume = 1.0f;
    myAudioSource->play();
  }
  if (clip) {
    // The routines were timed from the clip's length at normal speed; at another speed the picture
    // would drift from the refill.
    myanimation->speed = 1.0f;
    myanimation->play(reloadAnim);
  }
}

}  // namespace dm
