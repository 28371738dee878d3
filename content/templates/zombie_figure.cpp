/*
 * Builds a standing figure out of capsules, a box and a sphere, and registers that builder as a
 * template. The measures and colours come from one constant Look, and the heights stack up from
 * the feet at y = 0: legs, torso, neck gap, head. A change to a length therefore moves what stands
 * above it.
 */
#include "content/templates/zombie_figure.h"

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace dm::content::templates {

namespace {

// The figure's proportions (metres, feet at 0) and colours (linear RGBA).
struct Look {
  float legLength = 0.9f;
  float legDiameter = 0.2f;
  float hipWidth = 0.24f;                        // between the legs' centres
  glm::vec3 torso{0.5f, 0.65f, 0.28f};
  float armLength = 0.7f;
  float armDiameter = 0.14f;
  float armReachDegrees = 100.0f;                // from hanging down to reaching forward and a little down
  float headDiameter = 0.27f;
  float neck = 0.06f;
  glm::vec4 skin{0.46f, 0.55f, 0.40f, 1.0f};
  glm::vec4 shirt{0.30f, 0.37f, 0.27f, 1.0f};
  glm::vec4 trousers{0.30f, 0.30f, 0.32f, 1.0f};
};
const Look kLook;

}  // namespace

SceneObject& buildZombieFigure(World& w) {
  using props::material;
  using props::shape;
  const Look& k = kLook;
  SceneObject& figure = w.create("ZombieFigure");
  for (float side : {-1.0f, 1.0f}) {
    shape(w, side < 0 ? "LegLeft" : "LegRight", figure, ShapeKind::Capsule,
          {side * k.hipWidth * 0.5f, k.legLength * 0.5f, 0.0f}, {k.legDiameter, k.legLength, k.legDiameter},
          material(k.trousers));
  }
  // Parts are placed by their centres: 0.9 + 0.325 puts the torso's at 1.225, so it spans 0.9 to
  // 1.55.
  const float torsoY = k.legLength + k.torso.y * 0.5f;
  shape(w, "Torso", figure, ShapeKind::Box, {0.0f, torsoY, 0.0f}, k.torso, material(k.shirt));
  const float shoulderY = k.legLength + k.torso.y - k.armDiameter * 0.5f;
  const glm::quat reach = math::fromEuler({-k.armReachDegrees, 0.0f, 0.0f});
  // The arm's long axis after the turn: -100 degrees about X takes up (0, 1, 0) to about (0,
  // -0.17, -0.98), forward and slightly down.
  const glm::vec3 along = reach * glm::vec3{0.0f, 1.0f, 0.0f};
  for (float side : {-1.0f, 1.0f}) {
    // Half the torso plus half an arm, (0.5 + 0.14) / 2 = 0.32, so the arm touches the torso's
    // side without entering it. The capsule turns about its middle, so its centre goes half an
    // arm's length out from here.
    const glm::vec3 shoulder{side * (k.torso.x + k.armDiameter) * 0.5f, shoulderY, 0.0f};
    SceneObject& arm = shape(w, side < 0 ? "ArmLeft" : "ArmRight", figure, ShapeKind::Capsule,
                             shoulder + along * (k.armLength * 0.5f), {k.armDiameter, k.armLength, k.armDiameter},
                             material(k.shirt));
    arm.setLocalRotation(reach);
  }
  shape(w, "Head", figure, ShapeKind::Sphere, {0.0f, k.legLength + k.torso.y + k.neck + k.headDiameter * 0.5f, 0.0f},
        glm::vec3{k.headDiameter}, material(k.skin));
  return figure;
}

void defineZombieFigure(Templates& templates) {
  templates.define("ZombieFigure", [](World& w) -> SceneObject& { return buildZombieFigure(w); });
}

}  // namespace dm::content::templates
