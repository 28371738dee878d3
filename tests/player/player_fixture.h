// A player on a floor: the capsule with the controller, the health bridge and the turning,
// its eyes, head, recoil camera and weapon root, its two sound sources, a pain flash, and a
// corpse template. Built with plain objects so each test sees what the player touches; the
// street and the mission are left out.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/player_turn.h"
#include "player/player_controller.h"
#include "player/player_health.h"
#include "packages/weaponkit/ladder_zone.h"
#include "tests/support/scene_test.h"

namespace dm::test {

class PlayerScene : public SceneTest {
 public:
  SceneObject* player = nullptr;
  playercontroller* pc = nullptr;
  VerdelAIPlayerHealth* health = nullptr;
  CharacterController* capsule = nullptr;
  PlayerTurn* turn = nullptr;
  CameraLook* look = nullptr;
  AudioSource* steps = nullptr;
  AudioSource* oneShots = nullptr;
  RawImage* pain = nullptr;
  Text* healthText = nullptr;

  PlayerScene() {
    world().log().setEcho(false);
    world().templates().define("Deadplayer", [](World& w) -> SceneObject& { return w.create("Deadplayer"); });
  }

  void options(const std::function<void(PlayerOptions&)>& change) {
    PlayerOptions next = world().settings().get();
    change(next);
    world().settings().change(next);
  }

  // A solid box (floors, walls, ceilings).
  SceneObject& solid(const std::string& name, glm::vec3 centre, glm::vec3 size) {
    World::Batch batch(world());
    SceneObject& o = make(name);
    o.setPosition(centre);
    o.add<BoxCollider>().size = size;
    return o;
  }

  // The floor's top at y = 0, then the player standing on it at `at`; `tune` sets fields
  // before the player's set-up runs. Runs frames until the player stands.
  void build(glm::vec3 at = {0.0f, 0.0f, 0.0f}, const std::function<void(playercontroller&)>& tune = {}) {
    solid("Floor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    {
      World::Batch batch(world());
      player = &make("Player");
      player->setTag("Player");
      player->setLayer(layerNamed("Player"));
      player->setPosition(at);
      capsule = &player->add<CharacterController>();
      capsule->radius = 0.4f;
      auto& carrier = player->add<RigidBody>();
      carrier.isKinematic = true;
      carrier.useGravity = false;
      auto& touch = player->add<CapsuleCollider>();
      touch.isTrigger = true;
      touch.radius = 0.6f;
      touch.center = {0.0f, 1.0f, 0.0f};
      turn = &player->add<PlayerTurn>();
      SceneObject& eyes = make("mycamera", player);
      eyes.setLocalPosition({0.0f, 1.75f, 0.0f});
      SceneObject& head = make("head", &eyes);
      head.add<Animator>();
      SceneObject& recoil = make("recoilCamera", &head);
      look = &recoil.add<CameraLook>();
      SceneObject& camera = make("Camera", &recoil);
      camera.add<Camera>();
      SceneObject& weaponRoot = make("weaponroot", &camera);
      weaponRoot.add<Animator>();
      steps = &make("myAudioSource", player).add<AudioSource>();
      oneShots = &make("myAudioSource2", player).add<AudioSource>();
      pain = &make("painflashtexture").add<RawImage>();
      pain->color.a = 1.0f;  // set-up must clear it
      healthText = &make("Health").add<Text>();

      pc = &player->add<playercontroller>();
      pc->mycamera = &eyes;
      pc->recoilCamera = &recoil;
      pc->weaponroot = &weaponRoot;
      pc->head = &head;
      pc->myAudioSource = steps;
      pc->myAudioSource2 = oneShots;
      pc->painflashtexture = pain;
      pc->mask = ~layerBit(layerNamed("Player"));
      pc->walkloop = {"walk", 1.0f};
      pc->runloop = {"run", 1.0f};
      pc->crouchloop = {"crouch", 1.0f};
      pc->climbloop = {"climb", 1.0f};
      pc->jumpclip = {"jump", 0.2f};
      pc->landclip = {"land", 0.2f};
      pc->hurtsounds = {{"hurt_a", 0.1f}, {"hurt_b", 0.1f}, {"hurt_c", 0.1f}};
      pc->Deadplayer = "Deadplayer";
      health = &player->add<VerdelAIPlayerHealth>();
      health->Health = healthText;
      if (tune) tune(*pc);
    }
    settle();
  }

  // Frames until the capsule stands on what is under it (at most five seconds).
  void settle() {
    for (int i = 0; i < 300 && !capsule->isGrounded(); ++i) frames(1);
  }
  // Frames until a held "Jump" would take off (the scene's first jump waits 1.2 s, and each
  // airborne frame puts the next one off by the interval).
  void untilJumpAllowed() {
    while (now() <= pc->nextjump()) frames(1);
  }
  void hold(const char* control) { world().controls().hold(control); }
  void release(const char* control) { world().controls().release(control); }
  void press(const char* control) { world().controls().press(control); }
  void axis(const char* control, float value) { world().controls().setAxis(control, value); }
  glm::vec3 flatMove() const { return {pc->moveDirection().x, 0.0f, pc->moveDirection().z}; }
  double now() { return world().clock().sceneTime; }
};

}  // namespace dm::test
