// playercontroller: the first-person player on its character capsule. Turns the touch
// controls into walking, running, crouching, jumping and ladder climbing, plays the footstep
// loops and the jump, land and hurt sounds, keeps its own hit points with regeneration, takes
// fall damage, fades the pain flash with the hit points and, when they run out, leaves a
// corpse in its place. Sends "dorecoil" to the recoil camera when hurt.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "engine/physics/physics_types.h"
#include "packages/weaponkit/ladder_climber.h"

namespace dm {

class Animator;
class AudioSource;
class CharacterController;
class NavAgent;
class PlayerTurn;
class RawImage;
class WeaponCarrier;

class playercontroller : public LadderClimber {
  DM_COMPONENT(playercontroller)
 public:
  // Fixed, not a setting: what regeneration climbs back to.
  static constexpr float maxhitpoints = 1000.0f;

  bool respondstoInput = true;
  ObjectRef mycamera;  // its heading gives the walking directions; its height follows crouching
  float jumpHeight = 2.0f;
  float jumpinterval = 1.5f;
  float hitpoints = 1000.0f;
  float regen = 100.0f;
  std::vector<AudioClip> hurtsounds;  // index 0 holds the clip played last; two at least
  Ref<RawImage> painflashtexture;
  ObjectRef recoilCamera;
  float gravity = 20.0f;
  float normalspeed = 4.0f;
  float runspeed = 8.0f;
  float crouchspeed = 1.0f;
  float normalHeight = 2.0f;
  float crouchHeight = 1.0f;
  float camerahighposition = 1.75f;
  float cameralowposition = 0.9f;
  float dampTime = 2.0f;
  float climbspeed = 2.0f;
  // climbladder, ladderposition, ladderforward: LadderClimber, written by the ladder zones.
  bool canclimb = true;
  bool running = false;
  bool canrun = true;
  Ref<AudioSource> myAudioSource;   // footsteps: the looping walk, run, crouch and climb clips
  Ref<AudioSource> myAudioSource2;  // one-shots: jump, land, hurt
  AudioClip walkloop, runloop, crouchloop, climbloop;
  AudioClip jumpclip, landclip;
  float falldamage = 0.0f;
  float falltreshold = 2.0f;
  std::string Deadplayer;  // the corpse template spawned when the hit points run out
  ObjectRef weaponroot;
  ObjectRef head;
  LayerMask mask = kAllLayers;  // what stops standing up or crouching (the overhead ray)

  void Damage(float damage);

  // Working state, for the gun, the tests and the console.
  float speed() const { return speed_; }
  bool crouching() const { return crouching_; }
  float airTime() const { return airTime_; }
  double nextjump() const { return nextjump_; }
  const glm::vec3& moveDirection() const { return moveDirection_; }
  bool dead() const { return dead_; }

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<playercontroller>& t);

 private:
  void climb(const glm::vec3& localvelocity);
  void walk(float h, float v, const glm::vec3& localvelocity, bool grounded);
  void groundedFootsteps(const glm::vec3& localvelocity);
  void crouchToggle();
  void setCapsule(float height);
  void setAnimators(const char* name, bool value);
  void replaceWithCorpse();
  void recover(float dt);  // regeneration and the pain flash
  void fadePainFlash(float duration, bool realTime);

  float speed_ = 4.0f;
  bool crouching_ = false;
  bool canrun2_ = true;
  double nextjump_ = 1.2;
  float airTime_ = 0.0f;
  bool prevGrounded_ = false;
  double nextcheck_ = 0.8;  // as if the player had just landed when the scene loaded
  float cameranextposition_ = 1.75f;
  glm::vec3 forward_{0.0f, 0.0f, -1.0f};
  glm::vec3 right_{1.0f, 0.0f, 0.0f};
  glm::vec3 targetDirection_{0.0f};
  glm::vec3 targetVelocity_{0.0f};
  glm::vec3 moveDirection_{0.0f};
  glm::vec3 addVector_{0.0f};
  float capsuleHeight_ = -1.0f;  // the height last given to the capsule
  bool dead_ = false;

  Ref<Animator> weaponAnimator_;
  Ref<Animator> headAnimator_;
  Ref<CharacterController> controller_;
  Ref<PlayerTurn> turn_;
  Ref<WeaponCarrier> selector_;
  Ref<NavAgent> walker_;  // the auto-walk's agent, when the player has one
};

}  // namespace dm
