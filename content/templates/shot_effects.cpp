#include "content/templates/shot_effects.h"

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/effects.h"
#include "player/effect_pool.h"
#include "player/shell_case.h"

namespace dm::content::templates {

namespace {

// --- Tracer and case ------------------------------------------------------------------------
constexpr float kTracerLife = 0.05f;  // seconds: a streak, not a beam
constexpr float kTracerWidth = 0.015f;
const glm::vec4 kTracerColour{1.0f, 0.85f, 0.45f, 0.8f};
constexpr float kShellLife = 3.0f;    // seconds a case lies on the ground before it goes
const glm::vec3 kShellSize{0.012f, 0.012f, 0.035f};
// Cases shown at once: a machine gun's stream gives up its oldest case to the next shot.
constexpr int kShellsShown = 10;
const glm::vec4 kBrass{0.78f, 0.6f, 0.22f, 1.0f};

// --- Impacts --------------------------------------------------------------------------------
// What a hit throws off: a puff of dust that swells and hangs, heavy drops (blood, water,
// glass) that fall, or sparks that glow and shrink as they fly.
enum class Spray { Dust, Drops, Sparks };
struct SprayLook {
  float lifetime;  // seconds a particle lives
  float size, endSize;
  bool additive;
  float softness, gravity, drag, variation;
};
const SprayLook kDust{0.4f, 0.03f, 0.12f, false, 1.0f, 0.8f, 4.0f, 0.4f};
const SprayLook kDrops{0.35f, 0.025f, 0.015f, false, 0.3f, 9.8f, 0.5f, 0.5f};
const SprayLook kSparks{0.25f, 0.025f, 0.005f, true, 0.5f, 9.8f, 1.0f, 0.6f};
const SprayLook& sprayLook(Spray spray) {
  return spray == Spray::Drops ? kDrops : spray == Spray::Sparks ? kSparks : kDust;
}

struct ImpactLook {
  const char* name;
  glm::vec4 puff;    // the particles' colour
  int particles;     // how many the burst throws
  float speed;       // metres a second they fly off at
  glm::vec4 mark;    // the mark left on the surface; alpha 0: none
  float markSize;    // metres across
  float life;        // seconds the effect (and its mark) stays
  Spray spray;
};
constexpr float kMarkLift = 0.004f;  // a mark floats this far off its surface, so it never flickers into it

const ImpactLook kImpacts[] = {
    {kImpactNormal, {0.55f, 0.55f, 0.55f, 1.0f}, 6, 1.5f, {0.08f, 0.08f, 0.08f, 0.9f}, 0.07f, 6.0f, Spray::Dust},
    {kImpactConcrete, {0.7f, 0.68f, 0.62f, 1.0f}, 10, 2.0f, {0.12f, 0.12f, 0.11f, 0.9f}, 0.08f, 6.0f, Spray::Dust},
    {kImpactWood, {0.5f, 0.33f, 0.16f, 1.0f}, 8, 1.8f, {0.16f, 0.09f, 0.04f, 0.9f}, 0.07f, 6.0f, Spray::Dust},
    {kImpactBlood, {0.32f, 0.015f, 0.01f, 1.0f}, 12, 1.5f, {0.35f, 0.0f, 0.0f, 0.9f}, 0.09f, 3.0f, Spray::Drops},
    {kImpactWater, {0.6f, 0.75f, 0.9f, 0.8f}, 14, 2.5f, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.6f, Spray::Drops},
    {kImpactMetal, {1.0f, 0.8f, 0.35f, 1.0f}, 10, 4.0f, {0.2f, 0.2f, 0.22f, 0.9f}, 0.05f, 6.0f, Spray::Sparks},
    {kImpactGlass, {0.8f, 0.92f, 1.0f, 0.9f}, 12, 2.2f, {0.85f, 0.9f, 0.95f, 0.7f}, 0.1f, 6.0f, Spray::Drops},
    {kImpactMelee, {0.6f, 0.58f, 0.55f, 1.0f}, 5, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, Spray::Dust},
    {kImpactNodecal, {0.6f, 0.6f, 0.6f, 1.0f}, 6, 1.5f, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, Spray::Dust},
};

SceneObject& buildTracer(World& w) {
  SceneObject& o = w.create(kTracer);
  auto& line = o.add<LineRenderer>();
  line.width = kTracerWidth;
  line.color = kTracerColour;
  o.add<EffectLife>().life = kTracerLife;
  return o;
}

SceneObject& buildShell(World& w) {
  SceneObject& o = w.create(kShell);
  auto& r = o.add<MeshRenderer>();
  r.size = kShellSize;
  r.material = props::material(kBrass);
  r.castShadows = false;
  // No collider and no rigid body: a case never stops a bullet or trips a zombie, and its
  // flight costs the physics nothing. It lands on whatever lies below the gun but the player.
  o.add<ShellCase>().mask = kAllLayers & ~layerBit(layerNamed("Player"));
  auto& life = o.add<EffectLife>();
  life.life = kShellLife;
  life.most = kShellsShown;
  return o;
}

SceneObject& buildImpact(World& w, const ImpactLook& look) {
  SceneObject& o = w.create(look.name);
  auto& burst = o.add<ParticleSystem>();
  burst.playOnStart = false;
  burst.color = look.puff;
  burst.startSpeed = look.speed;
  const SprayLook& spray = sprayLook(look.spray);
  burst.lifetime = spray.lifetime;
  burst.startSize = spray.size;
  burst.endSize = spray.endSize;
  burst.additive = spray.additive;
  burst.softness = spray.softness;
  burst.gravity = spray.gravity;
  burst.drag = spray.drag;
  burst.variation = spray.variation;
  if (look.mark.a > 0.0f) {
    // The effect's up axis lies along the surface's normal: a flat plane sits on the surface.
    Material m = props::material(look.mark, "", true);
    m.transparent = look.mark.a < 1.0f;
    auto& mark = props::shape(w, std::string(look.name) + "Mark", o, ShapeKind::Plane, {0.0f, kMarkLift, 0.0f},
                              {look.markSize, 1.0f, look.markSize}, m);
    mark.get<MeshRenderer>()->castShadows = false;
  }
  auto& life = o.add<EffectLife>();
  life.life = look.life;
  life.burst = look.particles;
  return o;
}

}  // namespace

void defineShotEffects(Templates& templates) {
  templates.define(kTracer, [](World& w) -> SceneObject& { return buildTracer(w); });
  templates.define(kShell, [](World& w) -> SceneObject& { return buildShell(w); });
  for (const ImpactLook& look : kImpacts)
    templates.define(look.name, [&look](World& w) -> SceneObject& { return buildImpact(w, look); });
}

}  // namespace dm::content::templates
