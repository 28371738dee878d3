/*
 * Builds the model of a stock item from simple shapes. standModel makes an empty object, picks the
 * parts by the item's shape, and Builder adds each as a child of that object. Most long parts are
 * fractions of the item's length while most thicknesses are fixed in metres, so a longer gun grows
 * longer without growing fatter.
 */
#include "content/scenes/weapon_stand.h"

#include "content/props/shapes.h"
#include "content/scenes/armory_stock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm::content {

namespace {

// The dark grey of grips and fittings, which stays the same whatever the item's colour.
const glm::vec3 kGrip{0.08f, 0.08f, 0.08f};

// Lives only for one standModel call; it holds references to the world and the model and counts
// the parts made so far.
struct Builder {
  World& w;
  SceneObject& model;
  float scale;
  int parts = 0;
  // One part, in metres of the real weapon: x runs from the muzzle (-) to the butt (+).
  void box(glm::vec3 centre, glm::vec3 size, glm::vec3 colour, ShapeKind kind = ShapeKind::Box) {
    // The count keeps part names distinct, such as StationaryGuns0Part0 and StationaryGuns0Part1.
    // Scaling the centre and the size alike keeps the parts fitted together at any scale.
    props::shape(w, model.name() + "Part" + std::to_string(parts++), model, kind, centre * scale, size * scale,
                 props::material({colour, 1.0f}));
  }
};

}  // namespace

SceneObject& standModel(World& w, const std::string& name, SceneObject& parent, const StockItem& item, float scale) {
  SceneObject& model = w.create(name, &parent);
  Builder b{w, model, scale};
  const float l = item.length;
  const glm::vec3 c = item.colour;
  switch (item.shape) {
    case StandShape::Rifle:
      b.box({-l * 0.05f, 0.0f, 0.0f}, {l * 0.4f, 0.07f, 0.05f}, c);
      // Parts overlap so that no gap shows: at a length of 1 the barrel spans -0.645 to -0.195 and
      // the receiver -0.25 to 0.15. The factors on the colour darken a part to set it off from its
      // neighbours.
      b.box({-l * 0.42f, 0.01f, 0.0f}, {l * 0.45f, 0.022f, 0.022f}, c * 0.6f);
      b.box({-l * 0.1f, -0.08f, 0.0f}, {0.05f, 0.1f, 0.028f}, c * 0.5f);
      b.box({l * 0.08f, -0.065f, 0.0f}, {0.04f, 0.08f, 0.03f}, kGrip);
      b.box({l * 0.32f, -0.015f, 0.0f}, {l * 0.3f, 0.07f, 0.04f}, c * 0.9f);
      b.box({-l * 0.05f, 0.05f, 0.0f}, {l * 0.16f, 0.03f, 0.02f}, kGrip);
      break;
    case StandShape::Shotgun:
      b.box({0.0f, 0.0f, 0.0f}, {l * 0.3f, 0.07f, 0.05f}, c);
      b.box({-l * 0.4f, 0.02f, 0.0f}, {l * 0.6f, 0.03f, 0.03f}, c * 0.7f);
      b.box({-l * 0.3f, -0.02f, 0.0f}, {l * 0.18f, 0.04f, 0.045f}, kGrip);
      b.box({l * 0.32f, -0.02f, 0.0f}, {l * 0.35f, 0.08f, 0.045f}, c * 0.85f);
      break;
    case StandShape::MachineGun:
      b.box({0.0f, 0.0f, 0.0f}, {l * 0.4f, 0.09f, 0.07f}, c);
      // Toward the muzzle each section is thinner, 0.09, 0.055, then 0.025, and starts inside the
      // one before it.
      b.box({-l * 0.37f, 0.01f, 0.0f}, {l * 0.35f, 0.055f, 0.055f}, c * 0.6f);
      b.box({-l * 0.6f, 0.01f, 0.0f}, {l * 0.2f, 0.025f, 0.025f}, c * 0.4f);
      b.box({-l * 0.03f, -0.09f, 0.0f}, {0.12f, 0.1f, 0.09f}, c * 0.75f);
      b.box({l * 0.3f, -0.01f, 0.0f}, {l * 0.3f, 0.08f, 0.05f}, c * 0.8f);
      break;
    case StandShape::Pistol:
      b.box({-l * 0.2f, 0.02f, 0.0f}, {l, 0.04f, 0.032f}, c);
      b.box({l * 0.15f, -0.05f, 0.0f}, {0.045f, 0.09f, 0.03f}, kGrip);
      break;
    case StandShape::Melee:
      // The handle spans 0.175 to 0.525 of the length and the blade -0.475 to 0.175, so they meet
      // exactly and together make the full length.
      b.box({l * 0.35f, 0.0f, 0.0f}, {l * 0.35f, 0.03f, 0.03f}, kGrip);
      b.box({-l * 0.15f, 0.01f, 0.0f}, {l * 0.65f, 0.06f, 0.012f}, c);
      break;
    case StandShape::Grenade:
      // A grenade has fixed measures and does not use the item's length.
      b.box({0.0f, 0.0f, 0.0f}, glm::vec3(0.07f), c, ShapeKind::Sphere);
      b.box({0.0f, 0.045f, 0.0f}, {0.02f, 0.03f, 0.015f}, kGrip);
      break;
  }
  return model;
}

}  // namespace dm::content
