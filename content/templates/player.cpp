#include "content/templates/player.h"

#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "mission/auto_movement.h"
#include "packages/weaponkit/player_turn.h"

namespace dm::content::templates {

namespace {

// A person-sized capsule (metres); the eyes a little under its top.
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kEyeHeight = 1.6f;
constexpr float kStoppingDistance = 0.5f;  // the auto-walk counts this close as there

}  // namespace

PlayerParts buildPlayer(World& w) {
  SceneObject& player = w.create(kPlayer);
  player.setTag("Player");
  player.add<PlayerTurn>();
  auto& body = player.add<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& capsule = player.add<CapsuleCollider>();
  capsule.radius = kRadius;
  capsule.height = kHeight;
  capsule.center = {0.0f, kHeight * 0.5f, 0.0f};
  auto& agent = player.add<NavAgent>();
  agent.stoppingDistance = kStoppingDistance;
  agent.radius = kRadius;
  agent.height = kHeight;
  agent.setEnabled(false);  // on only while walking
  auto& voice = player.add<AudioSource>();
  auto& walk = player.add<AutoMovement>();
  walk.agent = &agent;
  walk.audios = &voice;
  walk.GoGo = {{"gogo_1", 1.2f}, {"gogo_2", 1.0f}, {"gogo_3", 1.1f}};
  SceneObject& steps = w.create("footsteps", &player);
  auto& stepSound = steps.add<AudioSource>();
  stepSound.clip = {"footsteps_loop", 0.8f};
  stepSound.loop = true;
  stepSound.playOnShow = true;
  steps.setActive(false);
  walk.footsteps = &steps;
  SceneObject& camera = w.create("Camera", &player);
  camera.setLocalPosition({0.0f, kEyeHeight, 0.0f});
  camera.add<Camera>();
  return {player, camera};
}

void definePlayer(Templates& templates) {
  templates.define(kPlayer, [](World& w) -> SceneObject& { return buildPlayer(w).root; });
}

}  // namespace dm::content::templates
