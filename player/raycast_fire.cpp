#include "player/raycast_fire.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/effects.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/ai_director.h"
#include "player/effect_pool.h"
#include "player/peers.h"
#include "zombies/gore/gore_report.h"

namespace dm {

namespace {

// The object whose tag names the surface: the body's object when the collider belongs to a
// rigid body, else the collider's own.
SceneObject& struckObject(const RayHit& hit) {
  return hit.body ? hit.body->object() : *hit.object;
}

// The tag a hit is judged by. A zombie's hit shape counts as "Zombie" even when the body it
// moves with sits on the zombie's root (one kinematic body for the whole figure), or the shot
// would pass through zombies as if through air.
const std::string& surfaceOf(const RayHit& hit) {
  return hit.object->hasTag("Zombie") ? hit.object->tag() : struckObject(hit).tag();
}

// A blow by the player on the nearest agent above the struck collider.
void hurtZombie(const RayHit& hit, float damage) {
  if (AiAgent* agent = hit.object->getInParent<AiAgent>())
    agent->Damage(static_cast<int>(damage), AttackerKind::Player, nullptr, raycastfire::kRagdollForce);
}

// Up along the surface normal.
glm::quat alongNormal(const glm::vec3& normal) {
  const float len = glm::length(normal);
  if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 n = normal / len;
  const float d = glm::dot(math::kUp, n);
  if (d > 0.9999f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (d < -0.9999f) return math::angleAxis(180.0f, math::kRight);
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(math::kUp, n)));
}

}  // namespace

EffectPool& raycastfire::effects() {
  if (!effects_) effects_ = &EffectPool::of(world());
  return *effects_;
}

raycastfire::Aim raycastfire::aim() const {
  // The firer hangs deep under the player's camera rig, so each look at its world pose walks
  // the whole chain: a shot takes it once, for every pellet, its tracer and its noise.
  const SceneObject& o = object();
  const glm::quat r = o.rotation();
  return {o.position(), r, r * math::kForward, r * math::kUp, r * math::kRight, std::nullopt};
}

glm::vec3 raycastfire::spreadDirection(const Aim& aim, float spread) {
  const float r1 = random().range(-spread, spread);
  const float r2 = random().range(-spread, spread);
  return aim.forward + aim.up * r1 + aim.right * r2;
}

bool raycastfire::cast(const Aim& aim, const glm::vec3& direction, float length, RayHit& hit) {
  ++rays_;
  return world().subsystem<PhysicsWorld>().raycast(aim.origin, direction, length, mask, hit);
}

void raycastfire::fire() {
  if (projectilecount <= 0) return;
  Aim a = aim();
  for (int i = 0; i < projectilecount; ++i) bulletRay(a);
  noiseAt(world(), a.origin, loudness);
}

const glm::vec3& raycastfire::tracerStart(Aim& aim) const {
  // Only a ray that strikes something draws a tracer: a shot into the sky never asks.
  if (!aim.tracerStart) {
    const SceneObject* muzzle = currentmuzzle.get();
    aim.tracerStart = muzzle ? muzzle->position() : aim.origin;
  }
  return *aim.tracerStart;
}

void raycastfire::bulletRay(Aim& aim) {
  const glm::vec3 d = spreadDirection(aim, inaccuracy);
  RayHit hit;
  if (!cast(aim, d, range, hit)) return;
  if (hit.body) hit.body->addForceAtPosition(force * d, hit.point);

  const std::string& surface = surfaceOf(hit);
  if (surface == "Zombie") {
    // Damage first, then the report: the zone sees the health after this ray, so a killing
    // shot counts as a kill.
    hurtZombie(hit, damage);
    if (Component* zone = componentNamed(*hit.object, "HitEffect")) {
      setObjectField(*zone, "Parent", &hit.object->root());
      callOperation(*zone, "GotHit");
    }
    reportGoreImpact(hit, d);  // the struck region wears down, bleeds and may come off
  } else if (surface == "Barrel") {
    if (Component* barrel = componentNamed(hit.object->root(), "MetalBarrel")) callOperation(*barrel, "DestroyTheBarrel");
  }

  if (!lineprefab.empty()) {
    if (SceneObject* tracer = effects().take(lineprefab, aim.origin, aim.rotation)) {
      if (auto* line = tracer->getInChildren<LineRenderer>(true)) {
        line->worldSpace = true;
        line->start = tracerStart(aim);
        line->end = hit.point;
      }
    }
  }
  // The struck object may be gone by now (a barrel's burst); its surface was read before.
  if (const std::string* effect = impactFor(surface)) {
    SceneObject& holder = struckObject(hit);
    if (!holder.removalPending()) placeImpact(*effect, hit, holder);
  }
}

void raycastfire::fireMelee() {
  const Aim a = aim();
  const glm::vec3 d = spreadDirection(a, kMeleeSpread);
  RayHit hit;
  if (!cast(a, d, kMeleeRange, hit)) return;
  if (hit.body) hit.body->addForceAtPosition(kMeleeForce * d, hit.point);

  SceneObject& struck = struckObject(hit);
  const std::string& surface = surfaceOf(hit);
  const bool zombie = surface == "Zombie";
  const bool flesh = zombie || surface == "flesh";
  if (zombie) {
    // The report comes before the blow: a swing that kills is not counted on that swing.
    if (Component* zone = componentNamed(*hit.object, "HitEffect")) callOperation(*zone, "GotHit");
    hurtZombie(hit, damage);
    reportGoreImpact(hit, d);
  } else {
    struck.sendUpwards("Damage", MessageArg(kMeleeBlow));
  }
  const std::string& effect = flesh ? impactblood : impactmelee;
  if (!effect.empty() && !struck.removalPending()) placeImpact(effect, hit, struck);
}

const std::string* raycastfire::impactFor(const std::string& surface) const {
  struct Row {
    const char* tag;
    std::string raycastfire::*effect;
  };
  static constexpr Row kTable[] = {
      {"Untagged", &raycastfire::impactnormal}, {"concrete", &raycastfire::impactconcrete},
      {"nodecal", &raycastfire::impactnodecal}, {"metal", &raycastfire::impactmetal},
      {"wood", &raycastfire::impactwood},       {"water", &raycastfire::impactwater},
      {"glass", &raycastfire::impactglass},     {"flesh", &raycastfire::impactblood},
      {"Zombie", &raycastfire::impactblood}};
  for (const Row& row : kTable)
    if (surface == row.tag) return &(this->*row.effect);
  return nullptr;
}

void raycastfire::placeImpact(const std::string& effect, const RayHit& hit, SceneObject& struck) {
  if (effect.empty()) {
    if (!toldNoImpact_) world().log().error(object().name() + ": an impact effect has no template; set the firer's impact fields");
    toldNoImpact_ = true;
    return;
  }
  // A whole number of degrees in -90 .. 89 about the effect's own up axis, so decals vary.
  const float turn = static_cast<float>(random().range(-90, 90));
  const glm::quat rotation = alongNormal(hit.normal) * math::angleAxis(turn, math::kUp);
  effects().take(effect, hit.point, rotation, &struck);
}

}  // namespace dm
