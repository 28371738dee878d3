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
  float lifetime, size, endSize, speed;
  glm::vec4 colour, endColour;
  bool additive;    // light: glows over the smoke and never darkens the street
  float softness, gravity, drag, variation;
};
const Burst kBursts[] = {
    // A white-hot bloom over the whole blast, gone in a blink.
    {"Flash", 1, 0.15f, 3.0f, 5.0f, 0.0f, {1.0f, 0.92f, 0.75f, 0.9f}, {1.0f, 0.6f, 0.3f, 0.9f}, true, 1.0f, 0.0f,
     0.0f, 0.0f},
    // Thrown out fast and braked hard by the air, so the burst stays a ball, swelling and
    // lifting on its own heat. Each puff adds only a share of its colour: where many overlap
    // the core burns yellow-white, the rim stays orange, cooling to a deep red.
    {"Fireball", 40, 0.7f, 1.2f, 2.4f, 6.0f, {1.0f, 0.45f, 0.1f, 0.3f}, {0.6f, 0.08f, 0.02f, 0.3f}, true, 0.9f,
     -1.5f, 3.0f, 0.5f},
    // Dark grey puffs rising over the fireball, spreading and paling as they thin out.
    {"Smoke", 30, 2.6f, 1.4f, 4.0f, 2.6f, {0.24f, 0.23f, 0.22f, 0.8f}, {0.5f, 0.49f, 0.48f, 0.8f}, false, 1.0f,
     -2.0f, 1.5f, 0.4f},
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
    p.endSize = b.endSize;
    p.startSpeed = b.speed;
    p.color = b.colour;
    p.endColor = b.endColour;
    p.additive = b.additive;
    p.softness = b.softness;
    p.gravity = b.gravity;
    p.drag = b.drag;
    p.variation = b.variation;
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
