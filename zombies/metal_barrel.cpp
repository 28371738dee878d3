#include "zombies/metal_barrel.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "player/find_closest.h"
#include "zombies/blast.h"
#include "zombies/bullets_damage.h"

namespace dm {

namespace {

constexpr float kLightFadePerStep = 0.3f;  // intensity the burst's light loses each physics step
constexpr float kSpinSpread = 5.0f;        // a chunk's spin is ChunksRotation times up to this, either way
constexpr float kPitchLow = 1.0f, kPitchHigh = 1.3f;  // no two barrels sound quite alike
constexpr float kStandardBlastRadius = 10.0f;

}  // namespace

void MetalBarrel::reflect(TypeBuilder<MetalBarrel>& t) {
  t.field("BlastRadius", &MetalBarrel::BlastRadius);
  t.field("exploded", &MetalBarrel::exploded);
  t.field("Chunks", &MetalBarrel::Chunks);
  t.field("BurningTime", &MetalBarrel::BurningTime);
  t.field("Health", &MetalBarrel::Health);
  t.field("ExplosionForce", &MetalBarrel::ExplosionForce);
  t.field("ChunksRotation", &MetalBarrel::ChunksRotation);
  t.field("BreakByClick", &MetalBarrel::BreakByClick);
  t.field("DestroyAfterTime", &MetalBarrel::DestroyAfterTime);
  t.field("time", &MetalBarrel::time);
  t.field("ExpLight", &MetalBarrel::ExpLight);
  t.field("FireFX", &MetalBarrel::FireFX);
  t.field("AutoDestroy", &MetalBarrel::AutoDestroy);
  t.field("AutoDestTime", &MetalBarrel::AutoDestTime);
  t.op("DestroyTheBarrel", &MetalBarrel::DestroyTheBarrel);
  t.op("Crushing", &MetalBarrel::Crushing);
  t.op("DestructObject", &MetalBarrel::DestructObject);
}

void MetalBarrel::onStart() {
  BlastRadius = kStandardBlastRadius;
  look_ = object().get<MeshRenderer>();
  if (AutoDestroy) invoke("Crushing", AutoDestTime);
  if (SceneObject* fire = FireFX.get()) fire->setActive(false);
  if (AudioSource* voice = object().get<AudioSource>()) voice->pitch = random().range(kPitchLow, kPitchHigh);
}

bool MetalBarrel::burning() const {
  if (const SceneObject* fire = FireFX.get()) return fire->activeInHierarchy();
  return burning_;
}

void MetalBarrel::setBurning() {
  burning_ = true;
  if (SceneObject* fire = FireFX.get()) fire->setActive(true);
  invoke("Crushing", BurningTime);
}

void MetalBarrel::ignite() {
  Health = 0;
  setBurning();
  BreakByClick = false;
}

void MetalBarrel::DestroyTheBarrel() {
  if (!burning() && !exploded) ignite();
}

void MetalBarrel::onTap() {
  if (BreakByClick) ignite();
}

void MetalBarrel::onContact(const Contact& contact) {
  if (!contact.object || exploded) return;
  if (const BulletsDamage* bullet = contact.object->get<BulletsDamage>()) {
    Health -= bullet->Damage;
    if (Health <= 0 && !burning()) setBurning();  // BreakByClick stays as it was
  } else if (contact.object->hasTag("BarrelChunk") && !burning()) {
    Health = 0;
    setBurning();
  }
}

void MetalBarrel::Crushing() {
  // One burst a barrel: the start-up burst, a tap on a barrel a bullet object lit, or any other
  // second request finds it already gone.
  if (exploded) return;
  SceneObject& self = object();
  if (SceneObject* fire = FireFX.get()) fire->setActive(false);
  // Kept between bursts: a chain's bursts allocate nothing for them.
  static std::vector<MeshRenderer*> looks;
  static std::vector<Collider*> shapes;
  looks.clear();
  shapes.clear();
  self.getAllInChildren(looks);  // the drum and its hoops; chunks are still hidden
  for (MeshRenderer* look : looks) look->setEnabled(false);
  self.getAll(shapes);
  for (Collider* shape : shapes) shape->setEnabled(false);
  if (RigidBody* body = self.get<RigidBody>()) body->setKinematic(true);

  // All shown first, then all thrown: each push brings the physics up to date with what moved,
  // once for the lot rather than once a piece.
  for (const ObjectRef& ref : Chunks)
    if (SceneObject* chunk = ref.get()) chunk->setActive(true);
  for (const ObjectRef& ref : Chunks)
    if (SceneObject* chunk = ref.get()) throwChunk(*chunk);
  // The burst's flash: its light comes on with the bang and dies away in the physics steps.
  if (SceneObject* light = ExpLight.get()) light->setActive(true);
  if (SceneObject* boom = BurstFX.get()) boom->setActive(true);

  if (FindClosest* aim = FindClosest::instance.get()) aim->wait = true;  // the aim goes back to zombies
  blastHeads(world(), self.position(), BlastRadius, kBarrelBlastDamage, BlastKind::Barrel);

  world().time().setRunning(kBurstTimeScale);
  exploded = true;
  slowing_ = true;
  start(SlowMotion());
  if (DestroyAfterTime) invoke("DestructObject", time);
}

void MetalBarrel::throwChunk(SceneObject& chunk) {
  RigidBody* body = chunk.get<RigidBody>();
  if (!body) {
    world().errorOnce("MetalBarrel.chunk." + chunk.name(),
                      "barrel debris \"" + chunk.name() + "\" has no rigid body, so it stays where it was; give it one");
    return;
  }
  // Out along the piece's own back, as a force for one step; then a tumble about two axes.
  const glm::vec3 forward{0.0f, 0.0f, -1.0f}, right{1.0f, 0.0f, 0.0f};
  body->addRelativeForce(forward * -ExplosionForce);
  body->addRelativeTorque(forward * -ChunksRotation * random().range(-kSpinSpread, kSpinSpread));
  body->addRelativeTorque(right * -ChunksRotation * random().range(-kSpinSpread, kSpinSpread));
}

Routine MetalBarrel::SlowMotion() {
  co_await seconds(kBurstSlowSeconds);  // game time: a pause freezes it, and at half speed it is a real second
  slowing_ = false;
  world().time().setRunning(1.0f);
}

void MetalBarrel::onDeactivate() {
  // The barrel went (its removal, its group hidden) before its slow motion ran out: the routine
  // dies with it, so lift the slow motion here rather than leave the game at half speed.
  if (slowing_) {
    slowing_ = false;
    world().time().setRunning(1.0f);
  }
}

void MetalBarrel::onPhysicsStep() {
  const MeshRenderer* look = look_.get();
  if (!look || look->enabled()) return;
  SceneObject* lamp = ExpLight.get();
  Light* light = lamp ? lamp->get<Light>() : nullptr;
  if (light && light->intensity > 0.0f) light->intensity = std::max(0.0f, light->intensity - kLightFadePerStep);
}

void MetalBarrel::DestructObject() { world().remove(object()); }

}  // namespace dm
