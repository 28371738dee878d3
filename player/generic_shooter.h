// genericShooter: a hand-held gun under the player's weapon root. Every frame it reads "Fire1",
// "Aim", "Reload", "ThrowGrenade" and "Melee" (with the auto-fire option on, a zombie under the
// crosshair pulls the trigger too), moves the gun between its hip, aim, run and
// lowered poses, blends the main and weapon cameras' fields of view, keeps the magazine and
// reserve, and fires through the hit-scan firer. Its timed pieces (shells, magazine, reload,
// muzzle flash, grenade and melee switches) are routines (generic_shooter_routines.cpp).
// Answers "doNormal", "doRetract" and "pickAmmo" (int); sends "dorecoil" (float) to the recoil
// camera, "throwstuff" to the grenade arm and "melee" to the melee weapon.
#pragma once

#include <limits>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "player/peers.h"

namespace dm {

class AnimationPlayer;
class AudioSource;
class Camera;
class EffectPool;
class TouchInput;
class raycastfire;
class weaponselector;

class genericShooter : public Component {
  DM_COMPONENT(genericShooter)
 public:
  glm::vec3 normalposition{0.0f}, aimposition{0.0f}, retractPos{0.0f}, runposition{0.0f};
  float runXrotation = 20.0f;
  float runYrotation = 0.0f;
  float aimFOV = 45.0f;
  float normalFOV = 65.0f;
  float weaponaimFOV = 20.0f;
  float weaponnormalFOV = 32.0f;
  float speed = 1.0f;
  Ref<AudioSource> myAudioSource;
  Ref<AudioSource> fireAudioSource;
  AudioClip emptySound, fireSound, readySound, reloadSound;
  int projectilecount = 1;
  float spreadNormal = 0.08f;
  float spreadAim = 0.02f;
  float force = 500.0f;
  float damage = 50.0f;
  float range = 100.0f;
  float AimRecoil = 0.0f;
  float NoAimRecoil = 0.0f;
  std::string fireAnim, reloadAnim, readyAnim, hideAnim;
  float fireAnimSpeed = 1.1f;
  std::string shell;  // template
  ObjectRef shellPos;
  float shellejectdelay = 0.0f;
  int ammo = 200;
  int currentammo = 20;
  int clipSize = 20;
  ObjectRef muzzle, muzzlesmoke;
  ObjectRef clipShell;
  Ref<Camera> weaponcamera;
  ObjectRef recoilCamera;
  ObjectRef grenadethrower, meleeweapon;
  ObjectRef rayfirer;
  ObjectRef player;

  // Working state.
  float inaccuracy = 0.02f;
  float recoil = 0.0f;
  float nextField = 65.0f;
  float weaponnextfield = 32.0f;
  glm::vec3 wantedrotation{0.0f};
  bool canaim = true;
  bool canfire = true;
  bool canreload = true;
  bool retract = false;
  bool isreloading = false;

  // A trigger or stick pulled past this counts as held.
  static constexpr float kAxisHeld = 0.1f;
  // Seconds between two grenades, counted in time since the level loaded.
  static constexpr float kGrenadeGap = 1.0f;
  // How far a shot kicks the gun back along its own z (local units).
  static constexpr float kKickMin = -0.05f, kKickMax = -0.01f;
  // Seconds the muzzle flash stays up.
  static constexpr float kFlashTime = 0.05f;

  void fire();
  void reload();
  void onstart();
  void doRetract();
  void pickAmmo(int amount);

  // Shots fired so far (tests and the benchmarks count them).
  int shotsFired() const { return shots_; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDeactivate() override;

  static void reflect(TypeBuilder<genericShooter>& t);

 private:
  // The routines of the gun's action sequences.
  Routine shellEjection(float wait);
  Routine magazineHiding(float wait);
  Routine reloadTiming(float length);
  Routine muzzleFlash();
  Routine grenadeSwitch();
  Routine meleeSwitch();
  Routine armSwitch(ObjectRef arm, const char* message, const char* what);

  bool animating() const;
  const TouchInput& input() const;
  EffectPool& effects();
  bool pulled(const char* control) const;
  // Whether the main camera's forward meets a "Zombie"-tagged zone within range (auto-fire).
  bool crosshairOnZombie() const;
  bool aimWanted();
  bool playerRunning();
  void setPlayerCanClimb(bool can);
  void moveToward(const glm::vec3& pose, float step);
  void targetFields(bool aiming);
  float defaultClipLength(const ObjectRef& arm, const char* what);

  Ref<raycastfire> weaponfirer;
  Ref<Component> playercontrol;  // the player's controller, reached by its fields' names
  Ref<weaponselector> inventory;
  Ref<AnimationPlayer> myanimation;
  Ref<Camera> mainCamera_;
  mutable const TouchInput* input_ = nullptr;  // the world's, which lives as long as the gun
  EffectPool* effects_ = nullptr;               // the world's too
  PeerFlag running_{"running"};  // the player controller's
  // The pose's rotation as a quaternion, worked out again only when its angles change.
  glm::vec3 wantedEuler_{std::numeric_limits<float>::quiet_NaN()};
  glm::quat wantedPose_{1.0f, 0.0f, 0.0f, 0.0f};
  bool armOut_ = false;  // this gun showed the grenade arm or the melee weapon and has not put it back
  int shots_ = 0;
  bool aimWasPulled_ = false;  // "Aim" as it stood last frame, for the press that toggles aiming
  bool aimToggled_ = false;    // aiming by toggle: on from one press of "Aim" to the next
};

}  // namespace dm
