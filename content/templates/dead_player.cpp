/*
 * Registers a template whose builder assembles a corpse under one root: a capsule body, a flat
 * blood pool and a tilted camera with an audio source, all placed in the root's own axes so they
 * follow wherever it is set down.
 */
#include "content/templates/dead_player.h"

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"

namespace dm::content::templates {

namespace {

constexpr float kBodyRadius = 0.25f;   // metres
constexpr float kBodyLength = 1.8f;
constexpr float kFieldOfView = 65.0f;  // the living player's
constexpr float kDeathEyeHeight = 0.3f;
const glm::vec3 kDeathEyeTilt{12.0f, 25.0f, 35.0f};  // the fallen head's look: up a little, aside, rolled
const glm::vec4 kCorpseClothes{0.22f, 0.25f, 0.30f, 1.0f};
const glm::vec4 kBloodPool{0.35f, 0.02f, 0.02f, 1.0f};

SceneObject& buildDeadPlayer(World& w) {
  SceneObject& corpse = w.create(kDeadPlayer);
  // Lying along the way the player faced.
  SceneObject& body = props::shape(w, "Body", corpse, ShapeKind::Capsule, {0.0f, kBodyRadius, -kBodyLength * 0.5f},
                                   {kBodyRadius * 2.0f, kBodyLength, kBodyRadius * 2.0f}, props::material(kCorpseClothes));
  // The capsule's long side is its Y axis, so this quarter turn lays it along Z; centred 0.9 m
  // behind the root, its 1.8 m run from z -1.8 to 0, ending beneath the camera.
  body.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
  // Raised a centimetre so the pool does not share a plane with ground at the root's height and
  // flicker.
  props::shape(w, "BloodPool", corpse, ShapeKind::Plane, {0.0f, 0.01f, 0.0f}, {1.4f, 1.0f, 1.4f},
               props::material(kBloodPool))
      .get<MeshRenderer>()
      ->castShadows = false;
  SceneObject& eye = w.create("DeathCamera", &corpse);
  eye.setLocalPosition({0.0f, kDeathEyeHeight, 0.0f});
  // Local angles: the 25 degrees aside are measured from the corpse's facing, not the world's.
  eye.setLocalEulerAngles(kDeathEyeTilt);
  eye.add<Camera>().fieldOfView = kFieldOfView;
  eye.add<AudioSource>();
  return corpse;
}

}  // namespace

void defineDeadPlayer(Templates& templates) {
  templates.define(kDeadPlayer, [](World& w) -> SceneObject& { return buildDeadPlayer(w); });
}

}  // namespace dm::content::templates
