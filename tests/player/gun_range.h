// The gun range: a player with a weapon selector, a list of weapon objects (index 1 is a gun
// with a 0.22 s fire clip and a 2 s reload clip), the hit-scan firer at the eye, a grenade arm
// and a melee weapon with 0.6 s clips, a crosshair and the HUD's ammunition text; stand-ins,
// by their registered names, for the player's controller and a zombie's hit zone; and zombies
// to stand in front of the firer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/physics/collider.h"
#include "packages/zombieai/ai_agent.h"
#include "player/check_active_weapon.h"
#include "player/gameplay_inventory.h"
#include "player/generic_shooter.h"
#include "player/raycast_fire.h"
#include "player/weapon_selector.h"
#include "tests/support/scene_test.h"

namespace dm::test {

// The player controller as the guns see it: its "running" and "canclimb" flags.
class playercontroller : public Component {
  DM_COMPONENT(playercontroller)
 public:
  bool running = false;
  bool canclimb = true;
  static void reflect(TypeBuilder<playercontroller>& t) {
    t.field("canclimb", &playercontroller::canclimb);
    t.field("running", &playercontroller::running);
  }
};

// A hit zone that notes the agent's health each time a blow is reported to it.
class HitEffect : public Component {
  DM_COMPONENT(HitEffect)
 public:
  ObjectRef Parent;
  std::vector<int>* reports = nullptr;
  void GotHit() {
    if (AiAgent* a = object().getInParent<AiAgent>()) reports->push_back(a->health);
  }
  static void reflect(TypeBuilder<HitEffect>& t) {
    t.op("GotHit", &HitEffect::GotHit);
    t.field("Parent", &HitEffect::Parent);
  }
};

struct GunRange {
  static constexpr int kGun = 1;

  // With `loadout`, a GameplayInventory made before the selector (so it starts first), its
  // lists left for the test to fill.
  explicit GunRange(int weapons = 3, bool loadout = false);

  // A zombie `distance` metres ahead of the firer with a hit zone (its head, tagged "Zombie").
  AiAgent& zombie(float distance, int health = 100);
  // A plain block ahead of the firer, tagged `tag`.
  SceneObject& block(float distance, const std::string& tag);
  void hold(const char* control) { scene.world().controls().hold(control); }
  void release(const char* control) { scene.world().controls().release(control); }
  void press(const char* control) { scene.world().controls().press(control); }
  // The gun shown 0.5 s after the selector starts, and its ready clip played out.
  void ready() { scene.seconds(1.0); }

  SceneTest scene;
  GameplayInventory* inventory = nullptr;
  SceneObject* player = nullptr;
  playercontroller* controller = nullptr;
  weaponselector* selector = nullptr;
  CheckActiveWeapon* check = nullptr;
  raycastfire* firer = nullptr;
  genericShooter* gun = nullptr;  // weapon kGun
  SceneObject* crosshair = nullptr;
  Text* ammoText = nullptr;
  SceneObject* grenadeArm = nullptr;
  SceneObject* meleeArm = nullptr;
  std::vector<int> reports;  // the agent's health each time a hit zone heard of a blow
  int zombies = 0;
};

}  // namespace dm::test
