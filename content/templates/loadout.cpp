#include "content/templates/loadout.h"
#include "content/templates/player.h"

#include <algorithm>
#include <string>

#include "content/props/shapes.h"
#include "content/templates/explosives.h"
#include "content/templates/shot_effects.h"
#include "content/ui/ui_kit.h"
#include "content/weapons/weapon_catalogue.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/ui.h"
#include "player/check_active_weapon.h"
#include "player/gameplay_inventory.h"
#include "player/generic_shooter.h"
#include "player/raycast_fire.h"
#include "player/throw_grenade.h"
#include "player/weapon_selector.h"
#include "player/weapon_trigger.h"
#include "engine/physics/collider.h"
#include "packages/weaponkit/melee_attack.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

// --- Sounds (placeholder clips the audio back end makes) ------------------------------------
const AudioClip kShot{"shot", 0.35f};
const AudioClip kClick{"click", 0.03f};
const AudioClip kSwitch{"click", 0.03f};
const AudioClip kSwing{"click", 0.03f};
constexpr float kBlowAt = 0.45f;  // share of the swing clip at which the blow lands

void setLayerBelow(SceneObject& o, int layer) {
  for (SceneObject* child : o.children()) {
    child->setLayer(layer);
    setLayerBelow(*child, layer);
  }
}

// --- The look of a gun (metres, the gun's own axes: -z toward the muzzle) -------------------
const glm::vec4 kFlash{1.0f, 0.78f, 0.3f, 1.0f};
const glm::vec4 kSmoke{0.75f, 0.75f, 0.75f, 0.5f};
const glm::vec4 kGrip{0.08f, 0.08f, 0.08f, 1.0f};
constexpr float kFlashSize = 0.07f;

glm::vec4 rgba(const glm::vec3& c) { return {c, 1.0f}; }
glm::vec4 shade(const glm::vec3& c, float f) { return {c * f, 1.0f}; }

SceneObject& part(World& w, SceneObject& gun, const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
  SceneObject& o = props::shape(w, gun.name() + name, gun, ShapeKind::Box, at, size, props::material(colour));
  o.get<MeshRenderer>()->castShadows = false;
  return o;
}

// The model, by kind; returns the magazine (hidden half way through a reload) and places the
// muzzle and the case's way out.
struct GunModel {
  SceneObject* magazine;
  glm::vec3 muzzle;
  glm::vec3 ejection;
};

GunModel buildModel(World& w, SceneObject& gun, const GunRow& row) {
  const float l = row.length;
  const glm::vec3 c = row.colour;
  GunModel m{nullptr, {0.0f, 0.015f, -l * 0.72f}, {0.035f, 0.03f, -l * 0.05f}};
  switch (row.kind) {
    case GunKind::Pistol:
      part(w, gun, "Slide", {0.0f, 0.02f, -l * 0.3f}, {0.032f, 0.04f, l}, rgba(c));
      part(w, gun, "Grip", {0.0f, -0.05f, -l * 0.05f}, {0.03f, 0.09f, 0.045f}, kGrip);
      m.magazine = &part(w, gun, "Magazine", {0.0f, -0.1f, -l * 0.05f}, {0.024f, 0.02f, 0.035f}, shade(c, 0.6f));
      part(w, gun, "Sight", {0.0f, 0.045f, -l * 0.75f}, {0.006f, 0.01f, 0.01f}, shade(c, 0.4f));
      m.muzzle = {0.0f, 0.02f, -l * 0.82f};
      m.ejection = {0.02f, 0.04f, -l * 0.25f};
      break;
    case GunKind::Shotgun:
      part(w, gun, "Receiver", {0.0f, 0.0f, -l * 0.1f}, {0.05f, 0.07f, l * 0.3f}, rgba(c));
      part(w, gun, "Barrel", {0.0f, 0.02f, -l * 0.5f}, {0.03f, 0.03f, l * 0.6f}, shade(c, 0.7f));
      m.magazine = &part(w, gun, "Tube", {0.0f, -0.015f, -l * 0.45f}, {0.03f, 0.025f, l * 0.5f}, shade(c, 0.5f));
      part(w, gun, "Pump", {0.0f, -0.02f, -l * 0.42f}, {0.045f, 0.04f, l * 0.18f}, kGrip);
      part(w, gun, "Stock", {0.0f, -0.02f, l * 0.22f}, {0.045f, 0.08f, l * 0.35f}, shade(c, 0.85f));
      m.muzzle = {0.0f, 0.02f, -l * 0.82f};
      break;
    case GunKind::MachineGun:
      part(w, gun, "Receiver", {0.0f, 0.0f, -l * 0.05f}, {0.07f, 0.09f, l * 0.4f}, rgba(c));
      part(w, gun, "Shroud", {0.0f, 0.01f, -l * 0.42f}, {0.055f, 0.055f, l * 0.35f}, shade(c, 0.6f));
      part(w, gun, "Barrel", {0.0f, 0.01f, -l * 0.65f}, {0.025f, 0.025f, l * 0.2f}, shade(c, 0.4f));
      m.magazine = &part(w, gun, "Box", {0.0f, -0.09f, -l * 0.08f}, {0.09f, 0.1f, 0.12f}, shade(c, 0.75f));
      part(w, gun, "Stock", {0.0f, -0.01f, l * 0.25f}, {0.05f, 0.08f, l * 0.3f}, shade(c, 0.8f));
      part(w, gun, "Handle", {0.0f, 0.07f, -l * 0.05f}, {0.02f, 0.03f, 0.12f}, kGrip);
      m.muzzle = {0.0f, 0.01f, -l * 0.76f};
      m.ejection = {0.045f, 0.0f, -l * 0.05f};
      break;
    case GunKind::Rifle:
      part(w, gun, "Receiver", {0.0f, 0.0f, -l * 0.1f}, {0.05f, 0.07f, l * 0.4f}, rgba(c));
      part(w, gun, "Barrel", {0.0f, 0.01f, -l * 0.5f}, {0.022f, 0.022f, l * 0.45f}, shade(c, 0.6f));
      part(w, gun, "Handguard", {0.0f, 0.005f, -l * 0.38f}, {0.045f, 0.05f, l * 0.22f}, shade(c, 0.8f));
      m.magazine = &part(w, gun, "Magazine", {0.0f, -0.08f, -l * 0.14f}, {0.028f, 0.1f, 0.05f}, shade(c, 0.5f));
      part(w, gun, "Grip", {0.0f, -0.065f, 0.02f}, {0.03f, 0.08f, 0.04f}, kGrip);
      part(w, gun, "Stock", {0.0f, -0.015f, l * 0.27f}, {0.04f, 0.07f, l * 0.3f}, shade(c, 0.9f));
      part(w, gun, "Sight", {0.0f, 0.05f, -l * 0.12f}, {0.02f, 0.03f, l * 0.16f}, kGrip);
      m.muzzle = {0.0f, 0.01f, -l * 0.74f};
      break;
  }
  return m;
}

SceneObject& buildGun(World& w, SceneObject& guns, const GunRow& row, const GunPoses& poses, SceneObject& firer,
                      const LoadoutRig& rig, SceneObject& grenadeArm, SceneObject& blade) {
  SceneObject& gun = w.create(row.object, &guns);
  gun.setLocalPosition(poses.hip);
  auto& clips = gun.add<AnimationPlayer>();
  clips.clips = {{"fire", row.fireClip}, {"reload", row.reloadClip}, {"ready", row.readyClip}, {"hide", row.hideClip}};
  auto& g = gun.add<genericShooter>();
  g.normalposition = poses.hip;
  g.aimposition = poses.aim;
  g.runposition = poses.run;
  g.retractPos = poses.lowered;
  g.normalFOV = poses.hipFov;
  g.weaponnormalFOV = poses.weaponHipFov;
  g.aimFOV = row.aimFov;
  g.weaponaimFOV = row.weaponAimFov;
  g.speed = poses.poseSpeed;
  g.myAudioSource = &gun.add<AudioSource>();
  g.fireAudioSource = &gun.add<AudioSource>();
  g.emptySound = kClick;
  g.fireSound = kShot;
  g.readySound = kClick;
  g.reloadSound = kClick;
  g.projectilecount = row.pellets;
  g.spreadNormal = row.spreadHip;
  g.spreadAim = row.spreadAim;
  g.force = row.force;
  g.damage = row.damage;
  g.range = row.range;
  g.AimRecoil = row.recoilAim;
  g.NoAimRecoil = row.recoilHip;
  g.fireAnim = "fire";
  g.reloadAnim = "reload";
  g.readyAnim = "ready";
  g.hideAnim = "hide";
  g.fireAnimSpeed = row.fireSpeed;
  g.shell = templates::kShell;
  g.shellejectdelay = row.shellDelay;
  g.ammo = row.reserve;
  g.currentammo = row.magazine;
  g.clipSize = row.magazine;
  g.weaponcamera = rig.weaponCamera;
  g.recoilCamera = rig.recoilCamera;
  g.grenadethrower = &grenadeArm;
  g.meleeweapon = &blade;
  g.rayfirer = &firer;
  g.player = &rig.player;

  const GunModel model = buildModel(w, gun, row);
  g.clipShell = model.magazine;
  SceneObject& flash = props::shape(w, row.object + "Flash", gun, ShapeKind::Box, model.muzzle,
                                    {kFlashSize, kFlashSize, kFlashSize * 1.8f}, props::material(kFlash, "", true));
  flash.setActive(false);
  g.muzzle = &flash;
  SceneObject& smoke = w.create(row.object + "Smoke", &gun);
  smoke.setLocalPosition(model.muzzle);
  auto& puff = smoke.add<ParticleSystem>();
  puff.playOnStart = false;
  // A wisp off the muzzle: swells, slows and drifts up.
  puff.color = kSmoke;
  puff.startSpeed = 0.4f;
  puff.lifetime = 0.6f;
  puff.startSize = 0.05f;
  puff.endSize = 0.2f;
  puff.softness = 1.0f;
  puff.gravity = -0.6f;
  puff.drag = 2.0f;
  g.muzzlesmoke = &smoke;
  SceneObject& port = w.create(row.object + "ShellPos", &gun);
  port.setLocalPosition(model.ejection);
  g.shellPos = &port;
  return gun;
}

// A melee weapon's model under `holder`: a handle and its head.
void bladeModel(World& w, SceneObject& holder, const MeleeRow& row) {
  const float l = row.length;
  part(w, holder, "Handle", {0.0f, 0.0f, 0.0f}, {0.03f, 0.03f, l * 0.35f}, kGrip);
  part(w, holder, "Head", {0.0f, 0.01f, -l * 0.6f}, {0.012f, 0.06f, l * 0.65f}, rgba(row.colour));
}

void grenadeModel(World& w, SceneObject& holder, const GrenadeRow& row) {
  SceneObject& body = props::shape(w, holder.name() + "Body", holder, ShapeKind::Sphere, {0.0f, 0.0f, 0.0f},
                                   glm::vec3(0.07f), props::material(rgba(row.colour)));
  body.get<MeshRenderer>()->castShadows = false;
  part(w, holder, "Lever", {0.0f, 0.045f, 0.0f}, {0.015f, 0.03f, 0.02f}, kGrip);
}

SceneObject& item(World& w, SceneObject& guns, const std::string& name, const GunPoses& poses) {
  SceneObject& o = w.create(name, &guns);
  o.setLocalPosition(poses.hip);
  return o;
}

template <class Row>
const Row& chosen(World& w, const std::vector<Row>& rows, std::string_view key) {
  const int stored = w.store().getInt(key);
  return rows[static_cast<std::size_t>(std::clamp(stored, 0, static_cast<int>(rows.size()) - 1))];
}

}  // namespace

Loadout buildLoadout(World& w, const LoadoutRig& rig, const WeaponCatalogue& c) {
  const GunPoses& poses = c.poses;
  SceneObject& root = rig.weaponRoot;

  // The firer sits at the eye, so a shot goes where the view points.
  SceneObject& firerObject = w.create("RayFirer", &root);
  auto& firer = firerObject.add<raycastfire>();
  // Shots pass through the player's own body and the held weapon.
  const LayerMask own = layerBit(rig.player.layer()) | layerBit(root.layer());
  firer.mask = kAllLayers & ~own;
  firer.lineprefab = templates::kTracer;
  firer.impactnormal = templates::kImpactNormal;
  firer.impactconcrete = templates::kImpactConcrete;
  firer.impactwood = templates::kImpactWood;
  firer.impactblood = templates::kImpactBlood;
  firer.impactwater = templates::kImpactWater;
  firer.impactmetal = templates::kImpactMetal;
  firer.impactglass = templates::kImpactGlass;
  firer.impactmelee = templates::kImpactMelee;
  firer.impactnodecal = templates::kImpactNodecal;

  // The grenade arm and the blade the guns bring out for a throw or a swing: the weapons the
  // player chose (the loadout clamps a stored choice out of range the same way, and says so).
  SceneObject& grenadeArm = w.create("GrenadeArm", &root);
  grenadeArm.setLocalPosition(poses.hip + glm::vec3(-0.1f, 0.05f, 0.05f));
  // The arm's thrower answers "throwstuff" with its own throw clip, which is also the arm's
  // default: the guns keep the arm out for that clip's length, so the grenade leaves the hand
  // before the arm goes down.
  templates::equipGrenadeArm(w, grenadeArm);
  auto& throwing = *grenadeArm.get<AnimationPlayer>();
  throwing.defaultClip = kThrowClip;
  throwing.playOnStart = false;  // the thrower plays it; a clip already playing refuses the throw
  auto& thrower = *grenadeArm.get<throwgrenade>();
  thrower.player = &rig.player;
  // The catalogue's time out for one throw, but never so short that the arm drops the grenade.
  constexpr float kLetGo = 0.3f;
  for (AnimationClip& clip : throwing.clips)
    if (clip.name == kThrowClip) clip.length = std::max(poses.grenadeClip, thrower.ejectdelay + kLetGo);
  grenadeModel(w, grenadeArm, chosen(w, c.grenades, keys::kCurrentGrenade));
  grenadeArm.setActive(false);

  const MeleeRow& bladeRow = chosen(w, c.melee, keys::kCurrentMelee);
  SceneObject& blade = w.create("MeleeArm", &root);
  blade.setLocalPosition(poses.hip);
  auto& swing = blade.add<AnimationPlayer>();
  swing.clips = {{"swing", bladeRow.swingClip}};
  swing.defaultClip = "swing";
  bladeModel(w, blade, bladeRow);
  // The swing's own ray, at the eye, with the blade's damage.
  SceneObject& bladeRay = w.create("MeleeFirer", &blade);
  bladeRay.setLocalPosition(-poses.hip);
  auto& bladeFirer = bladeRay.add<raycastfire>();
  bladeFirer.mask = firer.mask;
  bladeFirer.damage = bladeRow.damage;
  bladeFirer.impactblood = templates::kImpactBlood;
  bladeFirer.impactmelee = templates::kImpactMelee;
  // The swing itself: the weapon kit's melee attack lands the blow a moment into the clip.
  auto& attack = blade.add<MeleeAttack>();
  attack.attackAnimations = {"swing"};
  attack.attackSound = kSwing;
  attack.delay = bladeRow.swingClip * kBlowAt;
  attack.rayfirer = &bladeRay;
  blade.add<AudioSource>();
  blade.setActive(false);

  // The player carries the loadout first: it must start before the selector does.
  auto& inventory = rig.player.add<GameplayInventory>();
  auto& selector = rig.player.add<weaponselector>();
  selector.switchsound = kSwitch;
  selector.myaudioSource = &rig.player.add<AudioSource>();

  SceneObject& guns = w.create("Guns", &root);
  guns.add<CheckActiveWeapon>().GunsParentObject = &guns;
  for (const GunRow& row : c.rifles) {
    SceneObject& gun = buildGun(w, guns, row, poses, firerObject, rig, grenadeArm, blade);
    inventory.Rifles.emplace_back(&gun);
  }
  for (const GunRow& row : c.pistols) {
    SceneObject& gun = buildGun(w, guns, row, poses, firerObject, rig, grenadeArm, blade);
    inventory.Pistols.emplace_back(&gun);
  }
  for (const MeleeRow& row : c.melee) {
    SceneObject& o = item(w, guns, row.object, poses);
    bladeModel(w, o, row);
    inventory.Melee.emplace_back(&o);
  }
  for (const GrenadeRow& row : c.grenades) {
    SceneObject& o = item(w, guns, row.object, poses);
    grenadeModel(w, o, row);
    inventory.Grenades.emplace_back(&o);
  }
  for (SceneObject* weapon : guns.children()) selector.Weapons.emplace_back(weapon);
  // Everything held is on the weapon root's layer: the weapon camera draws it over the world.
  setLayerBelow(root, root.layer());
  return {selector, firer, guns};
}

Loadout buildLoadout(World& w, const templates::PlayerParts& player, const WeaponCatalogue& c) {
  SceneObject* weaponView = player.root.findDescendant("WeaponCamera");
  return buildLoadout(w,
                      {player.root, player.weaponRoot, player.root.findDescendant("recoilCamera"),
                       weaponView ? weaponView->get<Camera>() : nullptr},
                      c);
}

void placeMachineGunPickups(World& w, const WeaponCatalogue& c, const std::vector<ObjectRef>& missionRoots) {
  // The zone spans any street the mission table allows, so nobody walks round it.
  const glm::vec3 kZone{80.0f, 3.0f, 1.5f};
  if (c.rifles.size() <= static_cast<std::size_t>(WeaponTrigger::kMachineGun)) return;
  const GunRow& gun = c.rifles[static_cast<std::size_t>(WeaponTrigger::kMachineGun)];
  for (const MachineGunPickup& p : c.machineGunPickups) {
    if (p.mission < 0 || static_cast<std::size_t>(p.mission) >= missionRoots.size() || !missionRoots[p.mission]) continue;
    SceneObject& zone = w.create("WeaponTrigger" + std::to_string(p.mission), missionRoots[p.mission].get());
    zone.setLocalPosition({0.0f, 1.0f, -p.metres});
    auto& box = zone.add<BoxCollider>();
    box.isTrigger = true;
    box.size = kZone;
    zone.add<WeaponTrigger>();
    // What the player sees lying there: the machine gun itself, on a crate.
    SceneObject& model = w.create("MachineGunPickup", &zone);
    model.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    GunRow look = gun;
    buildModel(w, model, look);
    part(w, model, "Crate", {0.0f, -0.55f, 0.0f}, {0.8f, 0.6f, 0.8f}, {0.52f, 0.36f, 0.18f, 1.0f});
  }
}

void buildWeaponHud(World& w, SceneObject& hud, weaponselector& selector) {
  const glm::vec2 bottomRight{1.0f, 1.0f}, centre{0.5f, 0.5f};
  ui::text(w, "AmmoLabel", hud, "AMMO", bottomRight, {-250.0f, -60.0f}, {100.0f, 36.0f}, 22.0f, TextAlign::Right);
  selector.ammotext = &ui::text(w, "ammotext", hud, "", bottomRight, {-120.0f, -60.0f}, {160.0f, 40.0f}, 32.0f);
  ui::text(w, "GrenadeLabel", hud, "GRENADES", bottomRight, {-250.0f, -100.0f}, {140.0f, 30.0f}, 20.0f,
           TextAlign::Right);
  selector.grenadetext = &ui::text(w, "grenadetext", hud, "3", bottomRight, {-120.0f, -100.0f}, {60.0f, 30.0f}, 24.0f);

  // The crosshair: four short white ticks round the middle of the screen, each on a dark edge
  // a pixel wider all round, so it reads over a pale sky or wall as well as a dark street.
  SceneObject& aim = w.create("AIM", &hud);
  ui::rect(aim, centre, centre, {0.0f, 0.0f}, {40.0f, 40.0f});
  const glm::vec2 ticks[][2] = {{{0.0f, -13.0f}, {2.0f, 10.0f}}, {{0.0f, 13.0f}, {2.0f, 10.0f}},
                                {{-13.0f, 0.0f}, {10.0f, 2.0f}}, {{13.0f, 0.0f}, {10.0f, 2.0f}}};
  int n = 0;
  for (const auto& [offset, size] : ticks) {
    SceneObject& edge = w.create("AIMEdge" + std::to_string(n + 1), &aim);
    ui::rect(edge, centre, centre, offset, size + glm::vec2(2.0f));
    auto& dark = edge.add<Image>();
    dark.color = {0.0f, 0.0f, 0.0f, 0.55f};
    dark.raycastTarget = false;
    SceneObject& tick = w.create("AIMTick" + std::to_string(++n), &aim);
    ui::rect(tick, centre, centre, offset, size);
    auto& picture = tick.add<Image>();
    picture.color = {1.0f, 1.0f, 1.0f, 0.85f};
    picture.raycastTarget = false;  // the fight goes on under it
  }
  aim.setActive(false);
  selector.AIM = &aim;
}

}  // namespace dm::content
