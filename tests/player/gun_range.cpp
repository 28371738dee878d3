/*
 * Builds the scene that the gun and hit-scan tests share, and wires it by hand through plain
 * pointers. The constructor makes the player, the eye, the firer, the two arms, the HUD and the
 * weapon list, then points the selector, the gun and the active-weapon check at one another.
 * Targets are added later by zombie() and block(), which place them down the negative z axis at
 * the height of the eye, so an unspread shot meets them. Tests change fields on the exposed
 * components, call ready() to let the gun come up, and then drive the controls.
 */
#include "tests/player/gun_range.h"

#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm::test {

namespace {
AnimationPlayer& clips(SceneObject& o, std::vector<AnimationClip> list, std::string defaultClip = {}) {
  auto& a = o.add<AnimationPlayer>();
  a.clips = std::move(list);
  a.defaultClip = std::move(defaultClip);
  return a;
}
}  // namespace

GunRange::GunRange(int weapons, bool loadout) {
  World& w = scene.world();
  w.subsystem<PhysicsWorld>();
  // The batch stays open until the constructor returns, so it spans both the creation of the
  // objects and the wiring between them.
  World::Batch batch(w);
  if (loadout) inventory = &scene.make("Inventory").add<GameplayInventory>();
  player = &scene.make("Player");
  player->setTag("Player");
  controller = &player->add<playercontroller>();
  SceneObject& eye = scene.make("Camera", player);
  // Zombie heads and blocks are centred at this same height of 1.6; change one and the others must
  // follow.
  eye.setLocalPosition({0.0f, 1.6f, 0.0f});
  eye.add<Camera>().fieldOfView = 65.0f;
  SceneObject& root = scene.make("WeaponRoot", &eye);
  SceneObject& fireAt = scene.make("RayFirer", &root);
  firer = &fireAt.add<raycastfire>();
  firer->lineprefab = "";
  grenadeArm = &scene.make("GrenadeArm", &root);
  clips(*grenadeArm, {{"throw", 0.6f}}, "throw");
  grenadeArm->setActive(false);
  meleeArm = &scene.make("MeleeArm", &root);
  clips(*meleeArm, {{"swing", 0.6f}}, "swing");
  meleeArm->setActive(false);

  SceneObject& guns = scene.make("Guns", &root);
  SceneObject& canvas = scene.make("Canvas");
  canvas.add<Canvas>();
  crosshair = &scene.make("AIM", &canvas);
  crosshair->add<Image>();
  ammoText = &scene.make("ammotext", &canvas).add<Text>();

  selector = &player->add<weaponselector>();
  selector->AIM = crosshair;
  selector->ammotext = ammoText;
  for (int i = 0; i < weapons; ++i) {
    SceneObject& o = scene.make("arms@gun" + std::to_string(i), &guns);
    selector->Weapons.emplace_back(&o);
    // Only index kGun becomes a working gun; the other entries are bare objects. `weapons` must
    // therefore be at least 2, or `gun` stays null and the selector starts on an index that is not
    // in its list.
    if (i != kGun) continue;
    clips(o, {{"fire", 0.22f}, {"reload", 2.0f}, {"ready", 0.3f}, {"hide", 0.2f}});
    auto& g = o.add<genericShooter>();
    g.fireAnim = "fire";
    g.reloadAnim = "reload";
    g.readyAnim = "ready";
    g.hideAnim = "hide";
    g.myAudioSource = &o.add<AudioSource>();
    g.fireAudioSource = &o.add<AudioSource>();
    // The dry-fire test finds this sound in the audio history by the name "click".
    g.emptySound = {"click", 0.1f};
    g.rayfirer = &fireAt;
    g.player = player;
    g.grenadethrower = grenadeArm;
    g.meleeweapon = meleeArm;
    g.shell = "Shell";
    SceneObject& shellPos = scene.make("shellPos", &o);
    g.shellPos = &shellPos;
    SceneObject& clip = scene.make("clipShell", &o);
    g.clipShell = &clip;
    SceneObject& flash = scene.make("muzzle", &o);
    flash.setActive(false);
    g.muzzle = &flash;
    gun = &g;
  }
  selector->currentweapon = kGun;
  selector->weaponIndex = kGun;
  SceneObject& checker = scene.make("CheckActiveWeapon");
  check = &checker.add<CheckActiveWeapon>();
  check->GunsParentObject = &guns;

  w.templates().define("Shell", [](World& world) -> SceneObject& {
    SceneObject& s = world.create("Shell");
    s.add<BoxCollider>().size = {0.01f, 0.01f, 0.03f};
    s.add<RigidBody>().mass = 1.0f;
    // A shell lasts 2 s, longer than the shell test runs after its first shot, so all three shells
    // can still be found at its end.
    world.remove(s, 2.0f);
    return s;
  });
}

// The agent sits on the root and the hit zone on a child, so a blow has to find its way from the
// head up to the agent. The head box is 0.5 deep, which puts its near face 0.25 closer than
// `distance`.
AiAgent& GunRange::zombie(float distance, int health) {
  World::Batch batch(scene.world());
  SceneObject& root = scene.make("Walker" + std::to_string(++zombies));
  root.setPosition({0.0f, 0.0f, -distance});
  auto& agent = root.add<AiAgent>();
  agent.bat = true;
  agent.StartingHealth = health;
  agent.useRagdoll = false;
  SceneObject& head = scene.make("Head", &root);
  head.setTag("Zombie");
  head.setLocalPosition({0.0f, 1.6f, 0.0f});
  head.add<BoxCollider>().size = {1.0f, 1.0f, 0.5f};
  // All zombies of a range write to this one list, in the order the blows are reported. The
  // pointer leads into this GunRange, which must not be moved or copied while they live.
  head.add<HitEffect>().reports = &reports;
  return agent;
}

// The block is centred on the line of fire with a face of 2 by 2, and its near face is 0.25 closer
// than `distance`.
SceneObject& GunRange::block(float distance, const std::string& tag) {
  World::Batch batch(scene.world());
  SceneObject& o = scene.make("Block" + tag);
  o.setTag(tag);
  o.setPosition({0.0f, 1.6f, -distance});
  o.add<BoxCollider>().size = {2.0f, 2.0f, 0.5f};
  return o;
}

}  // namespace dm::test
