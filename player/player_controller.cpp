#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/ui.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "packages/touchinput/touch_input.h"
#include "packages/weaponkit/player_turn.h"
#include "packages/weaponkit/weapon_carrier.h"

namespace dm {

namespace {
// The overhead ray of the crouch toggle: room to stand is this much clear space above the feet.
constexpr float kHeadroom = 2.2f;
// Below this share of the current speed the player counts as standing (no footsteps).
constexpr float kStepShare = 0.1f;
// Forward speed (units a second) the player must already have before running is allowed.
constexpr float kRunFromSpeed = 0.5f;
// Closer to the ladder point than this, the pull toward it stops.
constexpr float kLadderReach = 0.05f;
// The camera follows its crouched or standing height at this rate (share a second).
constexpr float kCameraFollow = 4.0f;
// Landing sounds come at most once in this many seconds.
constexpr float kLandGap = 0.8f;
// The animators' "speed" is damped at this fixed step, whatever the frame time.
constexpr float kAnimatorStep = 0.1f;
// Seconds the pain flash takes to follow the hit points.
constexpr float kPainFade = 0.5f;

glm::vec3 normalisedOrZero(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}
}  // namespace

void playercontroller::onCreate() {
  controller_ = object().get<CharacterController>();
  turn_ = object().get<PlayerTurn>();
  selector_ = object().get<WeaponCarrier>();
  walker_ = object().get<NavAgent>();
  if (SceneObject* w = weaponroot.get()) weaponAnimator_ = w->get<Animator>();
  if (SceneObject* h = head.get()) headAnimator_ = h->get<Animator>();
}

void playercontroller::onStart() {
  speed_ = normalspeed;
  if (RawImage* flash = painflashtexture.get()) flash->crossFadeAlpha(0.0f, 0.0f, true);
  cameranextposition_ = camerahighposition;
  if (!controller_)
    world().errorOnce("playercontroller.controller",
                      "playercontroller on " + object().name() + ": no CharacterController on the object; the player cannot move");
}

void playercontroller::onFrame() {
  CharacterController* cc = controller_.get();
  const float dt = clock().frameTime;
  // A paused game holds the player as it stands: no jump, no fall, no landing heard on resume.
  if (!cc || dt <= 0.0f) return;
  // While the auto-walk's agent has the body, it alone moves it: a capsule pushed about under
  // it would keep snapping the agent back to where it started. The wounds still heal.
  if (const NavAgent* walker = walker_.get(); walker && walker->enabled()) {
    recover(dt);
    return;
  }
  if (!selector_) selector_ = object().get<WeaponCarrier>();
  SceneObject& self = object();
  const TouchInput& input = TouchInput::of(world());

  // 1. Walking axes from the camera's heading.
  const SceneObject* cam = mycamera.get();
  const float heading = yawToward(cam ? cam->forward() : self.forward(), 0.0f);
  forward_ = math::fromEuler({0.0f, heading, 0.0f}) * math::kForward;
  right_ = {-forward_.z, 0.0f, forward_.x};

  // 2. Input; the velocity in the player's own axes.
  const float h = std::clamp(input.rawAxis("Horizontal"), -1.0f, 1.0f);
  const float v = std::clamp(input.rawAxis("Vertical"), 0.0f, 1.0f);
  const glm::vec3 localvelocity = self.inverseTransformDirection(cc->velocity());
  const bool grounded = cc->isGrounded();

  // 3./4. Climbing or walking.
  if (climbladder && !grounded && canclimb)
    climb(localvelocity);
  else
    walk(h, v, localvelocity, grounded);

  // 5. Death: the corpse takes the player's place (the rest of this frame still runs).
  if (hitpoints <= 0.0f && !dead_) replaceWithCorpse();

  // 6. Camera height.
  if (SceneObject* c = mycamera.get()) {
    glm::vec3 p = c->localPosition();
    p.y = math::lerp(p.y, cameranextposition_, dt * kCameraFollow);
    c->setLocalPosition(p);
  }

  // 7. Animators.
  const float moving = glm::length(localvelocity);
  for (Animator* a : {weaponAnimator_.get(), headAnimator_.get()}) {
    if (!a) continue;
    a->setBool("grounded", grounded);
    a->setFloat("speed", moving, dampTime, kAnimatorStep);
  }

  // 8. Move.
  cc->move(moveDirection_ * dt);
  const bool groundedNow = cc->isGrounded();

  // 9. Take-off and landing.
  const double now = clock().sceneTime;
  AudioSource* steps = myAudioSource.get();
  AudioSource* oneShots = myAudioSource2.get();
  if (prevGrounded_ && !groundedNow) {
    if (oneShots) oneShots->playOneShot(jumpclip);
  } else if (!prevGrounded_ && groundedNow) {
    if (airTime_ > falltreshold) Damage(airTime_ * falldamage * 2.0f);
    if ((!steps || !steps->isPlaying()) && now > nextcheck_ && oneShots) oneShots->playOneShot(landclip);
    nextcheck_ = now + kLandGap;
  }
  prevGrounded_ = groundedNow;

  recover(dt);
}

void playercontroller::recover(float dt) {
  // 10. Regeneration (unclamped: the last step may pass the maximum).
  if (hitpoints < maxhitpoints) hitpoints += regen * dt;
  // 11. Pain flash.
  fadePainFlash(kPainFade, false);
}

void playercontroller::climb(const glm::vec3& localvelocity) {
  if (WeaponCarrier* s = selector_.get()) s->hideweapons = true;
  airTime_ = 0.0f;
  crouching_ = false;

  if (AudioSource* steps = myAudioSource.get()) {
    if (glm::length(localvelocity) / speed_ >= kStepShare) {
      steps->clip = climbloop;
      if (!steps->isPlaying()) {
        steps->loop = true;
        steps->play();
      }
    } else {
      steps->stop();
    }
  }

  const glm::vec3 d = ladderposition - object().position();
  addVector_ = glm::length(d) > kLadderReach ? glm::normalize(d) : glm::vec3(0.0f);
  if (PlayerTurn* t = turn_.get()) {
    t->climbing = true;
    t->ladderforward = ladderforward;
  }
  // The heading carried over from the last walking frame, plus the pull toward the ladder.
  targetDirection_ = normalisedOrZero(targetDirection_) + addVector_;
  moveDirection_ = targetDirection_ * climbspeed;
}

void playercontroller::walk(float h, float v, const glm::vec3& localvelocity, bool grounded) {
  if (WeaponCarrier* s = selector_.get()) s->hideweapons = false;
  if (PlayerTurn* t = turn_.get()) t->climbing = false;
  // Any deflection of the stick walks at full speed: the direction is normalised.
  targetDirection_ = normalisedOrZero(h * right_ + v * forward_);
  targetVelocity_ = targetDirection_;
  const double now = clock().sceneTime;

  if (grounded) {
    airTime_ = 0.0f;
    // "Crouch" either toggles crouching at each press or crouches while held, as the player
    // chose; held or not, standing up waits for room overhead.
    const TouchInput& in = TouchInput::of(world());
    if (world().settings().get().toggleCrouch) {
      if (in.pressedThisFrame("Crouch")) crouchToggle();
    } else if (in.held("Crouch") != crouching_) {
      crouchToggle();
    }
    setCapsule(crouching_ ? crouchHeight : normalHeight);
    canrun = canrun2_ = canclimb = !crouching_;
    cameranextposition_ = crouching_ ? cameralowposition : camerahighposition;

    if (TouchInput::of(world()).held("Jump") && nextjump_ < now) {
      nextjump_ = now + jumpinterval;
      moveDirection_.y = jumpHeight;
      if (AudioSource* steps = myAudioSource.get()) steps->playOneShot(jumpclip);
      setAnimators("jump", true);
      if (crouching_) crouchToggle();
    } else {
      setAnimators("jump", false);
    }
    groundedFootsteps(localvelocity);
  } else {
    airTime_ += clock().frameTime;
    moveDirection_.y -= gravity * clock().frameTime;
    nextjump_ = now + jumpinterval;
    if (AudioSource* steps = myAudioSource.get()) steps->pause();
  }

  // Forward is -Z in the player's own axes.
  running = TouchInput::of(world()).held("Fire2") && canrun && canrun2_ && -localvelocity.z > kRunFromSpeed;
  speed_ = running ? runspeed : crouching_ ? crouchspeed : normalspeed;

  if (respondstoInput) {
    targetVelocity_ = targetDirection_ * speed_;
    moveDirection_.x = targetVelocity_.x;
    moveDirection_.z = targetVelocity_.z;
  } else {
    moveDirection_.x = moveDirection_.z = 0.0f;
  }
}

void playercontroller::groundedFootsteps(const glm::vec3& localvelocity) {
  AudioSource* steps = myAudioSource.get();
  if (!steps) return;
  // Judged on the speed chosen last frame.
  if (glm::length(localvelocity) / speed_ < kStepShare) {
    steps->pause();
    return;
  }
  const std::string& now = steps->clip.name;
  if (speed_ == runspeed) {
    if (now == walkloop.name || now == crouchloop.name) steps->clip = runloop;
  } else if (speed_ == crouchspeed) {
    if (now == walkloop.name || now == runloop.name) steps->clip = crouchloop;
  } else {
    steps->clip = walkloop;
  }
  if (!steps->isPlaying()) {
    steps->loop = true;
    steps->play();
  }
}

void playercontroller::crouchToggle() {
  // Nothing changes under a low obstacle: the player can neither stand up nor crouch there.
  RayHit hit;
  if (world().subsystem<PhysicsWorld>().raycast(object().position(), math::kUp, kHeadroom, mask, hit)) return;
  crouching_ = !crouching_;
}

void playercontroller::setCapsule(float height) {
  if (height == capsuleHeight_) return;  // a new shape only when the height changes
  capsuleHeight_ = height;
  CharacterController& cc = *controller_;
  cc.height = std::max(height, 0.02f);
  cc.center = {0.0f, height * 0.5f, 0.0f};
  cc.refresh();
}

void playercontroller::setAnimators(const char* name, bool value) {
  if (Animator* a = weaponAnimator_.get()) a->setBool(name, value);
  if (Animator* a = headAnimator_.get()) a->setBool(name, value);
}

void playercontroller::replaceWithCorpse() {
  if (Deadplayer.empty() || !world().templates().has(Deadplayer)) {
    world().errorOnce("playercontroller.Deadplayer",
                      "playercontroller: the corpse template \"" + Deadplayer +
                          "\" is not defined; the player stays on its feet at 0 hit points");
    return;
  }
  dead_ = true;
  world().spawn(Deadplayer, object().position(), object().rotation());
  world().remove(object());
}

void playercontroller::fadePainFlash(float duration, bool realTime) {
  RawImage* flash = painflashtexture.get();
  if (!flash) return;
  // Invisible from 100 hit points up, fully red at 0 and below.
  flash->crossFadeAlpha(std::clamp(1.0f - hitpoints / 100.0f, 0.0f, 1.0f), duration, realTime);
}

void playercontroller::Damage(float damage) {
  if (SceneObject* r = recoilCamera.get()) r->send("dorecoil", MessageArg(damage / 3.0f));
  AudioSource* steps = myAudioSource.get();
  AudioSource* oneShots = myAudioSource2.get();
  if ((!steps || !steps->isPlaying()) && hitpoints >= 0.0f && oneShots) {
    if (hurtsounds.size() < 2) {
      world().errorOnce("playercontroller.hurtsounds",
                        "playercontroller: hurtsounds needs two clips at least (index 0 is the one played last); "
                        "the player is hurt in silence");
    } else {
      // Index 0 holds the clip played last, so the same cry never comes twice running.
      const int i = random().range(1, static_cast<int>(hurtsounds.size()));
      oneShots->pitch = 0.9f + 0.1f * random().value();
      oneShots->playOneShot(hurtsounds[static_cast<std::size_t>(i)]);
      std::swap(hurtsounds[0], hurtsounds[static_cast<std::size_t>(i)]);
    }
  }
  hitpoints -= damage;
}

void playercontroller::reflect(TypeBuilder<playercontroller>& t) {
  t.field("respondstoInput", &playercontroller::respondstoInput);
  t.field("mycamera", &playercontroller::mycamera);
  t.field("jumpHeight", &playercontroller::jumpHeight);
  t.field("jumpinterval", &playercontroller::jumpinterval);
  t.field("hitpoints", &playercontroller::hitpoints);
  t.field("regen", &playercontroller::regen);
  t.field("hurtsounds", &playercontroller::hurtsounds, "name", &AudioClip::name);
  t.field("painflashtexture", &playercontroller::painflashtexture);
  t.field("recoilCamera", &playercontroller::recoilCamera);
  t.field("gravity", &playercontroller::gravity);
  t.field("normalspeed", &playercontroller::normalspeed);
  t.field("runspeed", &playercontroller::runspeed);
  t.field("crouchspeed", &playercontroller::crouchspeed);
  t.field("normalHeight", &playercontroller::normalHeight);
  t.field("crouchHeight", &playercontroller::crouchHeight);
  t.field("camerahighposition", &playercontroller::camerahighposition);
  t.field("cameralowposition", &playercontroller::cameralowposition);
  t.field("dampTime", &playercontroller::dampTime);
  t.field("climbspeed", &playercontroller::climbspeed);
  t.field("climbladder", static_cast<bool playercontroller::*>(&LadderClimber::climbladder));
  t.field("canclimb", &playercontroller::canclimb);
  t.field("running", &playercontroller::running);
  t.field("canrun", &playercontroller::canrun);
  t.field("myAudioSource", &playercontroller::myAudioSource);
  t.field("myAudioSource2", &playercontroller::myAudioSource2);
  t.field("falldamage", &playercontroller::falldamage);
  t.field("falltreshold", &playercontroller::falltreshold);
  t.field("Deadplayer", &playercontroller::Deadplayer);
  t.field("weaponroot", &playercontroller::weaponroot);
  t.field("head", &playercontroller::head);
  t.op("Damage", &playercontroller::Damage);
}

}  // namespace dm
