// raycastfire: the hit-scan firer at the weapon's firing point (its position and axes aim the
// rays). fire() casts the held gun's bullet rays, fireMelee() the melee weapon's one short ray.
// Each ray pushes the body it strikes, hurts a zombie through its AiAgent and reports the blow
// to the struck hit zone (HitEffect.GotHit), bursts barrels (MetalBarrel.DestroyTheBarrel),
// draws a tracer and leaves an impact effect chosen by the surface's tag. Sends "Damage" (float)
// up the parents of whatever a melee blow strikes that is not a zombie.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"
#include "packages/weaponkit/melee_ray.h"

namespace dm {

class EffectPool;

// The weapon kit's melee attack reaches fireMelee() as its MeleeRay.
class raycastfire : public MeleeRay {
  DM_COMPONENT(raycastfire)
 public:
  float force = 500.0f;   // push on a struck rigid body (bullets)
  float damage = 50.0f;   // per ray; truncated toward zero when a zombie takes it
  float range = 100.0f;   // bullet ray length
  LayerMask mask = kAllLayers;
  int projectilecount = 1;
  float inaccuracy = 0.1f;
  std::string lineprefab;  // tracer template: a two-point line
  ObjectRef currentmuzzle;
  std::string impactnormal, impactconcrete, impactwood, impactblood, impactwater, impactmetal, impactglass,
      impactmelee, impactnodecal;
  // How loud a shot is to the zombies' ears (1: heard across their whole hearing range).
  float loudness = 1.0f;

  // A melee swing's reach and spread, and what a swing sends up a struck object's parents.
  static constexpr float kMeleeRange = 3.0f;
  static constexpr float kMeleeSpread = 0.1f;
  static constexpr float kMeleeForce = 500.0f;
  static constexpr float kMeleeBlow = 50.0f;
  // A bullet's or a blade's push on the body it fells.
  static constexpr int kRagdollForce = 100;

  void fire();
  void fireMelee() override;

  // Rays cast so far (a shot casts projectilecount of them): benchmarks and tests watch it.
  std::uint64_t raysCast() const { return rays_; }

  static void reflect(TypeBuilder<raycastfire>& t) {
    t.op("fire", &raycastfire::fire);
    t.op("fireMelee", &raycastfire::fireMelee);
    t.field("force", &raycastfire::force);
    t.field("damage", &raycastfire::damage);
    t.field("range", &raycastfire::range);
    t.field("projectilecount", &raycastfire::projectilecount);
    t.field("inaccuracy", &raycastfire::inaccuracy);
    t.field("lineprefab", &raycastfire::lineprefab);
    t.field("currentmuzzle", &raycastfire::currentmuzzle);
    t.field("impactnormal", &raycastfire::impactnormal);
    t.field("impactconcrete", &raycastfire::impactconcrete);
    t.field("impactwood", &raycastfire::impactwood);
    t.field("impactblood", &raycastfire::impactblood);
    t.field("impactwater", &raycastfire::impactwater);
    t.field("impactmetal", &raycastfire::impactmetal);
    t.field("impactglass", &raycastfire::impactglass);
    t.field("impactmelee", &raycastfire::impactmelee);
    t.field("impactnodecal", &raycastfire::impactnodecal);
    t.field("loudness", &raycastfire::loudness);
  }

 private:
  // Where the firer stands and faces as a shot leaves, and where its tracers start (the
  // muzzle, looked up by the first ray that draws one).
  struct Aim {
    glm::vec3 origin;
    glm::quat rotation;
    glm::vec3 forward, up, right;
    std::optional<glm::vec3> tracerStart;
  };
  Aim aim() const;
  const glm::vec3& tracerStart(Aim& aim) const;
  glm::vec3 spreadDirection(const Aim& aim, float spread);
  bool cast(const Aim& aim, const glm::vec3& direction, float length, RayHit& hit);
  void bulletRay(Aim& aim);
  // The impact template for a surface tag; null for a tag with none (the ray ends there).
  const std::string* impactFor(const std::string& surface) const;
  void placeImpact(const std::string& effect, const RayHit& hit, SceneObject& struck);

  EffectPool& effects();

  EffectPool* effects_ = nullptr;  // the world's, which lives as long as the firer
  std::uint64_t rays_ = 0;
  bool toldNoImpact_ = false;
};

}  // namespace dm
