#include "content/templates/barrel.h"

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

namespace dm::content::templates {

namespace {

constexpr glm::vec2 kSize{0.6f, 0.9f};  // diameter, height (metres)
const glm::vec4 kRed{0.70f, 0.10f, 0.08f, 1.0f};
constexpr float kHoopShade = 0.6f;      // the hoops are the drum's red times this
constexpr float kHoopHeights[] = {0.2f, 0.8f};  // share of the drum's height

}  // namespace

SceneObject& buildBarrel(World& w) {
  const float d = kSize.x, h = kSize.y;
  SceneObject& barrel = w.create(kBarrel);
  auto& drum = barrel.add<MeshRenderer>();
  drum.shape = ShapeKind::Box;
  drum.size = {d, h, d};
  drum.center = {0.0f, h * 0.5f, 0.0f};
  drum.material = props::material(kRed);
  // Two hoops a little proud of the drum: what makes a red box read as a barrel.
  const glm::vec4 hoop{kRed.r * kHoopShade, kRed.g * kHoopShade, kRed.b * kHoopShade, kRed.a};
  for (float y : kHoopHeights)
    props::shape(w, "BarrelHoop", barrel, ShapeKind::Box, {0.0f, y * h, 0.0f}, {d + 0.04f, 0.06f, d + 0.04f},
                 props::material(hoop));
  return barrel;
}

void defineBarrel(Templates& templates) {
  templates.define(kBarrel, [](World& w) -> SceneObject& { return buildBarrel(w); });
}

}  // namespace dm::content::templates
