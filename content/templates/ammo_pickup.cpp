#include "content/templates/ammo_pickup.h"

#include "ambient/coin_rotation.h"
#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace dm::content::templates {

namespace {

constexpr glm::vec3 kBox{0.6f, 0.35f, 0.4f};   // the ammunition box (metres)
constexpr float kHover = 0.55f;                // the box's centre above the ground
constexpr float kSpin = 2.0f;                  // degrees a frame: a slow turn at 60 frames a second
constexpr glm::vec3 kReach{1.4f, 2.0f, 1.4f};  // the trigger the player walks into
const glm::vec4 kOlive{0.30f, 0.34f, 0.16f, 1.0f};
const glm::vec4 kBrass{0.85f, 0.66f, 0.22f, 1.0f};
const glm::vec4 kPlinth{0.22f, 0.22f, 0.24f, 1.0f};

}  // namespace

SceneObject& buildAmmoPickup(World& w) {
  SceneObject& pickup = w.create(kAmmoPickup);
  auto& reach = pickup.add<BoxCollider>();
  reach.isTrigger = true;
  reach.size = kReach;
  reach.center = {0.0f, kReach.y * 0.5f, 0.0f};

  // First child: the model that turns, and that a spent pickup hides.
  SceneObject& model = w.create("PickupModel", &pickup);
  model.setLocalPosition({0.0f, kHover, 0.0f});
  model.add<CoinRotation>().rotation = kSpin;
  props::shape(w, "AmmoBox", model, ShapeKind::Box, {0.0f, 0.0f, 0.0f}, kBox, props::material(kOlive));
  props::shape(w, "AmmoBoxLid", model, ShapeKind::Box, {0.0f, kBox.y * 0.5f + 0.02f, 0.0f},
               {kBox.x + 0.03f, 0.04f, kBox.z + 0.03f}, props::material(kBrass));
  // A glowing band, so the box reads as something to fetch from down the street.
  props::shape(w, "AmmoBoxBand", model, ShapeKind::Box, {0.0f, 0.0f, 0.0f}, {kBox.x + 0.02f, 0.08f, kBox.z + 0.02f},
               props::material(kBrass, "", true));

  props::shape(w, "PickupPlinth", pickup, ShapeKind::Box, {0.0f, 0.1f, 0.0f}, {0.9f, 0.2f, 0.9f},
               props::material(kPlinth));
  return pickup;
}

void defineAmmoPickup(Templates& templates) {
  templates.define(kAmmoPickup, [](World& w) -> SceneObject& { return buildAmmoPickup(w); });
}

}  // namespace dm::content::templates
