#include "content/templates/player.h"

#include "content/templates/dead_player.h"
#include "content/ui/ui_kit.h"

#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "mission/auto_movement.h"
#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/player_turn.h"
#include "player/head_bob.h"
#include "player/player_controller.h"
#include "player/player_health.h"

namespace dm::content::templates {

namespace {

// --- The body (metres, metres a second) ----------------------------------------------------
constexpr float kRadius = 0.4f;
constexpr float kStandingHeight = 1.8f;
constexpr float kCrouchedHeight = 1.0f;
constexpr float kEyeStanding = 1.65f;
constexpr float kEyeCrouched = 0.9f;
constexpr float kJumpSpeed = 6.0f;      // about 0.9 m up at the controller's gravity of 20
// The controller's own hit points start where the pain flash begins to show and come back
// slowly, so the flash tells of every blow rather than only of the last tenth of a thousand.
constexpr float kHitPoints = 100.0f;
constexpr float kRegen = 1.0f;         // hit points a second
constexpr float kFallDamage = 10.0f;    // hit points per second of air time past the threshold, halved
// Steeper than this is a wall. A capsule's round foot meets a kerb's edge at a slant: up to 55
// degrees lets it ride over the street's 15 cm kerbs (steps up to 17 cm) without a step rule.
constexpr float kSlopeLimit = 55.0f;
constexpr float kTouchRadius = 0.6f;    // zombies this close brush against the player
constexpr float kStoppingDistance = 0.5f;  // the auto-walk counts this close as there
// --- The view ------------------------------------------------------------------------------
constexpr float kFieldOfView = 65.0f;
constexpr float kWeaponFieldOfView = 32.0f;
constexpr float kWeaponNearClip = 0.02f;  // the held gun sits right under the eye
// --- The pain flash: red over everything, its opacity the player controller's to fade --------
const glm::vec4 kPainRed{0.75f, 0.0f, 0.0f, 0.0f};
AudioSource& source(World& w, const char* name, SceneObject& parent) {
  return w.create(name, &parent).add<AudioSource>();
}

}  // namespace

PlayerParts buildPlayer(World& w) {
  const int playerLayer = layerNamed("Player");
  const int weaponLayer = layerNamed("Weapon");

  SceneObject& player = w.create(kPlayer);
  player.setTag("Player");
  player.setLayer(playerLayer);

  auto& capsule = player.add<CharacterController>();
  capsule.radius = kRadius;
  capsule.height = kStandingHeight;
  capsule.center = {0.0f, kStandingHeight * 0.5f, 0.0f};
  capsule.slopeLimit = kSlopeLimit;
  // The touch trigger rides on a kinematic body, so zombies standing still still brush it.
  auto& carrier = player.add<RigidBody>();
  carrier.isKinematic = true;
  carrier.useGravity = false;
  auto& touch = player.add<CapsuleCollider>();
  touch.isTrigger = true;
  touch.radius = kTouchRadius;
  touch.height = kStandingHeight;
  touch.center = {0.0f, kStandingHeight * 0.5f, 0.0f};

  player.add<PlayerTurn>();
  auto& agent = player.add<NavAgent>();
  agent.stoppingDistance = kStoppingDistance;
  agent.radius = kRadius;
  agent.height = kStandingHeight;
  agent.setEnabled(false);  // on only while walking
  auto& voice = player.add<AudioSource>();
  auto& walk = player.add<AutoMovement>();
  walk.agent = &agent;
  walk.audios = &voice;
  walk.GoGo = {{"gogo_1", 1.2f}, {"gogo_2", 1.0f}, {"gogo_3", 1.1f}};
  SceneObject& walkSteps = w.create("footsteps", &player);
  auto& walkStepSound = walkSteps.add<AudioSource>();
  walkStepSound.clip = {"footsteps_loop", 0.8f};
  walkStepSound.loop = true;
  walkStepSound.playOnShow = true;
  walkSteps.setActive(false);
  walk.footsteps = &walkSteps;

  // Camera rig: the eye's height follows crouching, the head bobs, the recoil camera pitches.
  SceneObject& eyes = w.create("mycamera", &player);
  eyes.setLocalPosition({0.0f, kEyeStanding, 0.0f});
  SceneObject& head = w.create("head", &eyes);
  head.add<Animator>();
  head.add<HeadBob>();
  SceneObject& recoil = w.create("recoilCamera", &head);
  recoil.add<CameraLook>();
  SceneObject& camera = w.create("Camera", &recoil);
  auto& view = camera.add<Camera>();
  view.fieldOfView = kFieldOfView;
  view.cullingMask = ~layerBit(weaponLayer);
  SceneObject& weaponRoot = w.create("weaponroot", &camera);
  weaponRoot.setLayer(weaponLayer);
  weaponRoot.add<Animator>();
  SceneObject& weaponCamera = w.create("WeaponCamera", &camera);
  auto& weaponView = weaponCamera.add<Camera>();
  weaponView.fieldOfView = kWeaponFieldOfView;
  weaponView.nearClip = kWeaponNearClip;
  weaponView.clearColor = false;
  weaponView.depth = 1;
  weaponView.cullingMask = layerBit(weaponLayer);

  auto& steps = source(w, "myAudioSource", player);
  auto& oneShots = source(w, "myAudioSource2", player);

  auto& controller = player.add<playercontroller>();
  controller.mycamera = &eyes;
  controller.recoilCamera = &recoil;
  controller.weaponroot = &weaponRoot;
  controller.head = &head;
  controller.myAudioSource = &steps;
  controller.myAudioSource2 = &oneShots;
  controller.jumpHeight = kJumpSpeed;
  controller.normalHeight = kStandingHeight;
  controller.crouchHeight = kCrouchedHeight;
  controller.camerahighposition = kEyeStanding;
  controller.cameralowposition = kEyeCrouched;
  controller.hitpoints = kHitPoints;
  controller.regen = kRegen;
  controller.falldamage = kFallDamage;
  controller.mask = ~layerBit(playerLayer);
  controller.walkloop = {"step_walk", 0.9f};
  controller.runloop = {"step_run", 0.6f};
  controller.crouchloop = {"step_crouch", 1.4f};
  controller.climbloop = {"step_climb", 1.0f};
  controller.jumpclip = {"jump", 0.25f};
  controller.landclip = {"land", 0.3f};
  controller.hurtsounds = {{"hurt_1", 0.45f}, {"hurt_2", 0.55f}, {"hurt_3", 0.4f}};
  controller.Deadplayer = kDeadPlayer;
  auto& health = player.add<VerdelAIPlayerHealth>();

  return {player, camera, weaponRoot, controller, health};
}

void buildPainFlash(World& w, SceneObject& canvas, playercontroller& controller) {
  SceneObject& pain = w.create("painflashtexture", &canvas);
  ui::stretch(pain);
  auto& picture = pain.add<RawImage>();
  picture.texture = "white";
  picture.color = kPainRed;
  picture.raycastTarget = false;
  controller.painflashtexture = &picture;
}

void definePlayer(Templates& templates) {
  templates.define(kPlayer, [](World& w) -> SceneObject& { return buildPlayer(w).root; });
}

}  // namespace dm::content::templates
