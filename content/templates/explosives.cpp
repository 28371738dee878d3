#include "content/templates/explosives.h"

#include <algorithm>
#include <iterator>

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "player/camera_shake.h"
#include "player/explosion_force.h"
#include "player/grenade.h"
#include "player/throw_grenade.h"

namespace dm::content::templates {

namespace {

// --- The blast's look -----------------------------------------------------------------------
struct Burst {
  const char* name;
  int count;        // particles thrown at once
  float lifetime, size, speed;
  glm::vec4 colour;
};
const Burst kBursts[] = {
    {"Flash", 1, 0.15f, 4.0f, 0.0f, {1.0f, 0.95f, 0.8f, 1.0f}},
    {"Fireball", 40, 0.6f, 1.2f, 6.0f, {1.0f, 0.45f, 0.1f, 1.0f}},
    // Thrown hard enough to climb over the fireball against the particles' fall, and thin and
    // short-lived enough not to settle on the road as a dark block over the blast.
    {"Smoke", 30, 1.8f, 1.5f, 2.6f, {0.36f, 0.34f, 0.32f, 0.45f}},
};
constexpr float kBlastLight = 8.0f;       // the flash's light, lost at 0.3 a physics step
constexpr float kBlastLightRange = 14.0f;
constexpr float kBlastLightFade = 0.3f;

// --- The grenade ------------------------------------------------------------------------------
constexpr float kGrenadeRadius = 0.05f;
constexpr float kGrenadeMass = 0.4f;
constexpr float kThrowClipSeconds = 1.4f;  // longer than the launch delay, so the arm stays up to let go

const AudioClip kExplodeSounds[] = {{"explosion_a", 2.5f}, {"explosion_b", 2.5f}, {"explosion_c", 2.5f}};

// Throws its particle system's burst each time its object is shown: at a spawned copy's start,
// and at every showing of one kept hidden until its moment.
class BurstOnShow : public Component {
  DM_COMPONENT(BurstOnShow)
 public:
  int count = 0;
  void onActivate() override {
    if (ParticleSystem* p = object().get<ParticleSystem>()) p->emit(count);
  }
};

// The flash, the fireball and the smoke, under `boom`.
void addLook(World& w, SceneObject& boom) {
  for (const Burst& b : kBursts) {
    SceneObject& o = w.create(b.name, &boom);
    auto& p = o.add<ParticleSystem>();
    p.lifetime = b.lifetime;
    p.startSize = b.size;
    p.startSpeed = b.speed;
    p.color = b.colour;
    p.playOnStart = false;
    o.add<BurstOnShow>().count = b.count;
  }
}

// The flash's light dies over a few physics steps.
class BlastLight : public Component {
  DM_COMPONENT(BlastLight)
 public:
  void onPhysicsStep() override {
    if (Light* l = object().get<Light>(); l && l->intensity > 0.0f) l->intensity = std::max(0.0f, l->intensity - kBlastLightFade);
  }
};

SceneObject& buildExplosion(World& w) {
  SceneObject& boom = w.create(kExplosion);
  boom.add<AudioSource>().spatial = true;
  auto& force = boom.add<explosionForce>();
  force.explodeSounds.assign(std::begin(kExplodeSounds), std::end(kExplodeSounds));
  boom.add<CameraShake>();
  addLook(w, boom);
  SceneObject& lamp = w.create("BlastLight", &boom);
  lamp.setLocalPosition({0.0f, 1.0f, 0.0f});
  auto& light = lamp.add<Light>();
  light.kind = LightKind::Point;
  light.color = {1.0f, 0.6f, 0.25f};
  light.intensity = kBlastLight;
  light.range = kBlastLightRange;
  lamp.add<BlastLight>();
  return boom;
}

SceneObject& buildHandGrenade(World& w) {
  SceneObject& g = w.create(kHandGrenade);
  auto& look = g.add<MeshRenderer>();
  look.shape = ShapeKind::Sphere;
  look.size = glm::vec3(kGrenadeRadius * 2.0f);
  look.material = props::material({0.22f, 0.28f, 0.16f, 1.0f});
  g.add<SphereCollider>().radius = kGrenadeRadius;
  auto& body = g.add<RigidBody>();
  body.mass = kGrenadeMass;
  body.angularDrag = 0.3f;  // it rolls on a while after landing, then settles
  g.add<grenade>().explosion = kExplosion;
  return g;
}

}  // namespace

void defineExplosives(Templates& templates) {
  templates.define(kExplosion, [](World& w) -> SceneObject& { return buildExplosion(w); });
  templates.define(kHandGrenade, [](World& w) -> SceneObject& { return buildHandGrenade(w); });
}

SceneObject& addExplosionShow(World& w, SceneObject& parent, const glm::vec3& at) {
  SceneObject& boom = w.create("ExplosionShow", &parent);
  boom.setLocalPosition(at);
  boom.add<AudioSource>().spatial = true;
  boom.add<ExplosionSound>().explodeSounds.assign(std::begin(kExplodeSounds), std::end(kExplodeSounds));
  boom.add<CameraShake>();
  addLook(w, boom);
  boom.setActive(false);
  return boom;
}

void equipGrenadeArm(World& w, SceneObject& arm) {
  auto* clips = arm.get<AnimationPlayer>();
  if (!clips) clips = &arm.add<AnimationPlayer>();
  clips->clips.push_back({kThrowClip, kThrowClipSeconds, false});
  auto& voice = arm.add<AudioSource>();
  auto& thrower = arm.add<throwgrenade>();
  thrower.projectile = kHandGrenade;
  thrower.throwSound = {"grenade_throw", 0.6f};
  thrower.myAudioSource = &voice;
  (void)w;
}

}  // namespace dm::content::templates
