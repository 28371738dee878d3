#include "content/templates/barrel.h"

#include <cmath>
#include <string>

#include "content/props/shapes.h"
#include "content/templates/explosives.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "player/aim_at_barrel.h"
#include "engine/physics/physics_world.h"
#include "zombies/metal_barrel.h"
#include "zombies/zombie_layers.h"

namespace dm::content::templates {

namespace {

constexpr glm::vec2 kSize{0.6f, 0.9f};  // diameter, height (metres)
const glm::vec4 kRed{0.70f, 0.10f, 0.08f, 1.0f};
constexpr float kHoopShade = 0.6f;      // the hoops are the drum's red times this
constexpr float kHoopHeights[] = {0.2f, 0.8f};  // share of the drum's height
constexpr float kMass = 30.0f;
constexpr float kAimZoneRadius = 7.0f;  // metres: inside the blast's reach, so the aim turns in time          // a full drum: bullets push it, they do not throw it

// Debris: pieces of the drum's wall around its middle, each thrown out along its own back.
// Where each piece flies: yaw and lift in degrees. Four skim low along and across the road,
// where the next barrel of a chain stands (a flat throw strikes it soonest: pieces glance off
// no other pieces on the way), and two go high, for the show.
struct ChunkFlight {
  float yaw, lift;
};
constexpr ChunkFlight kFlights[] = {{0.0f, 10.0f}, {90.0f, 10.0f}, {180.0f, 10.0f}, {270.0f, 10.0f},
                                    {45.0f, 55.0f}, {225.0f, 55.0f}};
constexpr glm::vec3 kChunkSize{0.28f, 0.3f, 0.04f};
constexpr float kChunkMass = 1.5f;
constexpr float kChunkPush = 450.0f;    // the burst's push on each piece: 6 m/s off a 1.5 kg piece
// Torn steel bites into the road: it skids a metre or two, not ten, and once it lies still it
// sleeps soon, so a street strewn with a chain's debris costs the physics nothing.
constexpr float kChunkFriction = 4.0f;
// Still for a tenth of a second: a piece in free fall is past the physics' still speed by then,
// so none sleeps in mid-air after striking a wall.
constexpr float kChunkRest = 0.1f;      // seconds

// Fire while it burns, and the burst's light.
constexpr float kFireRate = 40.0f;
constexpr float kFireLight = 2.5f;
constexpr float kBurstLight = 9.0f;     // lost at 0.3 a physics step: gone in 0.6 s
constexpr float kBurstLightRange = 16.0f;

SceneObject& buildChunk(World& w, SceneObject& barrel, int i, const ChunkFlight& flight) {
  SceneObject& chunk = w.create("BarrelChunk" + std::to_string(i), &barrel);
  chunk.setTag("BarrelChunk");
  chunk.setLayer(debrisLayer());
  // Its back (+Z of its own axes) points out from the drum and a little up.
  const glm::quat facing = math::fromEuler({flight.lift, flight.yaw, 0.0f});
  chunk.setLocalRotation(facing);
  chunk.setLocalPosition(glm::vec3(0.0f, kSize.y * 0.5f, 0.0f) + facing * glm::vec3(0.0f, 0.0f, kSize.x * 0.5f));
  auto& look = chunk.add<MeshRenderer>();
  look.size = kChunkSize;
  look.material = props::material(kRed);
  chunk.add<BoxCollider>().size = kChunkSize;
  auto& body = chunk.add<RigidBody>();
  body.mass = kChunkMass;
  body.friction = kChunkFriction;
  body.restBeforeSleep = kChunkRest;
  chunk.setActive(false);
  return chunk;
}

SceneObject& buildFire(World& w, SceneObject& barrel) {
  SceneObject& fire = w.create("BarrelFire", &barrel);
  fire.setLocalPosition({0.0f, kSize.y, 0.0f});
  auto& flames = fire.add<ParticleSystem>();
  flames.emissionRate = kFireRate;
  flames.lifetime = 0.7f;
  flames.startSize = 0.35f;
  flames.startSpeed = 1.2f;
  flames.color = {1.0f, 0.5f, 0.1f, 1.0f};
  auto& glow = fire.add<Light>();
  glow.kind = LightKind::Point;
  glow.color = {1.0f, 0.55f, 0.2f};
  glow.intensity = kFireLight;
  glow.range = 6.0f;
  auto& crackle = fire.add<AudioSource>();
  crackle.clip = {"fire_loop", 2.0f};
  crackle.loop = true;
  crackle.playOnShow = true;
  crackle.spatial = true;
  return fire;
}

SceneObject& buildBurstLight(World& w, SceneObject& barrel) {
  SceneObject& lamp = w.create("BarrelBurstLight", &barrel);
  lamp.setLocalPosition({0.0f, kSize.y, 0.0f});
  auto& light = lamp.add<Light>();
  light.kind = LightKind::Point;
  light.color = {1.0f, 0.65f, 0.3f};
  light.intensity = kBurstLight;
  light.range = kBurstLightRange;
  lamp.setActive(false);
  return lamp;
}

}  // namespace

SceneObject& buildBarrel(World& w) {
  const float d = kSize.x, h = kSize.y;
  keepDebrisApart(w.subsystem<PhysicsWorld>());
  SceneObject& barrel = w.create(kBarrel);
  barrel.setTag("Barrel");  // what bullet rays strike
  // The aim assistance turns toward the barrel's first child: the middle of the drum.
  w.create("AimPoint", &barrel).setLocalPosition({0.0f, h * 0.5f, 0.0f});
  auto& drum = barrel.add<MeshRenderer>();
  drum.shape = ShapeKind::Box;
  drum.size = {d, h, d};
  drum.center = {0.0f, h * 0.5f, 0.0f};
  drum.material = props::material(kRed);
  auto& shape = barrel.add<BoxCollider>();
  shape.size = {d, h, d};
  shape.center = {0.0f, h * 0.5f, 0.0f};
  barrel.add<RigidBody>().mass = kMass;
  barrel.add<AudioSource>().spatial = true;
  // Two hoops a little proud of the drum: what makes a red box read as a barrel.
  const glm::vec4 hoop{kRed.r * kHoopShade, kRed.g * kHoopShade, kRed.b * kHoopShade, kRed.a};
  for (float y : kHoopHeights)
    props::shape(w, "BarrelHoop", barrel, ShapeKind::Box, {0.0f, y * h, 0.0f}, {d + 0.04f, 0.06f, d + 0.04f},
                 props::material(hoop));

  // The zone in which the barrel takes the aim from the zombies: walk up to it and it is the
  // target. Watched as a distance to the player: a seven-metre trigger on a body would cost the
  // physics a deep overlap test against the street around it every step.
  barrel.add<AimAtBarrel>().radius = kAimZoneRadius;

  auto& explosive = barrel.add<MetalBarrel>();
  explosive.AutoDestroy = false;  // the streets' barrels wait for the player
  explosive.ExplosionForce = kChunkPush;
  explosive.FireFX = &buildFire(w, barrel);
  explosive.ExpLight = &buildBurstLight(w, barrel);
  explosive.BurstFX = &addExplosionShow(w, barrel, {0.0f, h * 0.5f, 0.0f});
  int i = 0;
  for (const ChunkFlight& flight : kFlights) explosive.Chunks.emplace_back(&buildChunk(w, barrel, i++, flight));
  return barrel;
}

void defineBarrel(Templates& templates) {
  templates.define(kBarrel, [](World& w) -> SceneObject& { return buildBarrel(w); });
}

}  // namespace dm::content::templates
