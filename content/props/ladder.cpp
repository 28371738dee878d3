#include "content/props/ladder.h"

#include <string>

#include "content/props/shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "packages/weaponkit/ladder_zone.h"

namespace dm::content::props {

namespace {
// Metres. The pavement stands this high over the road (as the street builds it).
constexpr float kPavement = 0.15f;
constexpr float kKerbGap = 0.25f;                // the hut stands this far in from the kerb
const glm::vec3 kHut{2.0f, 2.6f, 4.2f};           // across, up, along the street
constexpr float kRailGap = 0.5f;                  // between the ladder's two rails
constexpr float kRailThickness = 0.05f;
constexpr float kRungPitch = 0.3f;
constexpr float kStandOff = 0.45f;                // a climber's feet are this far out from the wall
const glm::vec3 kZone{1.0f, 0.0f, 0.8f};          // the ladder's trigger: across and out from the wall
constexpr float kZoneAboveTop = 0.3f;             // it reaches past the top so the climb ends on the roof
const glm::vec4 kHutWalls{0.74f, 0.66f, 0.22f, 1.0f};
const glm::vec4 kHutRoof{0.40f, 0.40f, 0.42f, 1.0f};
const glm::vec4 kSteel{0.55f, 0.56f, 0.58f, 1.0f};

SceneObject& part(World& w, const std::string& name, SceneObject& parent, glm::vec3 centre, glm::vec3 size,
                  const glm::vec4& colour) {
  return shape(w, name, parent, ShapeKind::Box, centre, size, material(colour));
}
}  // namespace

SceneObject& buildLadderHut(World& w, SceneObject& street, float roadWidth, float along) {
  const float x = roadWidth * 0.5f + kKerbGap + kHut.x * 0.5f;
  const float nearEnd = -along;
  SceneObject& hut = w.create("LadderHut", &street);
  hut.setLocalPosition({x, kPavement, nearEnd - kHut.z * 0.5f});
  part(w, "HutWalls", hut, {0.0f, kHut.y * 0.5f, 0.0f}, kHut, kHutWalls).add<BoxCollider>().size = kHut;
  part(w, "HutRoof", hut, {0.0f, kHut.y + 0.03f, 0.0f}, {kHut.x + 0.1f, 0.06f, kHut.z + 0.1f}, kHutRoof);

  // The ladder on the near end, its foot on the pavement; the zone faces the wall (-Z).
  SceneObject& ladder = w.create("Ladder", &hut);
  ladder.setLocalPosition({0.0f, 0.0f, kHut.z * 0.5f + kStandOff});
  const float wallOut = -kStandOff + kRailThickness;
  for (float side : {-1.0f, 1.0f})
    part(w, side < 0 ? "RailLeft" : "RailRight", ladder, {side * kRailGap * 0.5f, kHut.y * 0.5f + 0.3f, wallOut},
         {kRailThickness, kHut.y + 0.6f, kRailThickness}, kSteel);
  int rung = 0;
  for (float y = kRungPitch; y < kHut.y; y += kRungPitch)
    part(w, "Rung" + std::to_string(++rung), ladder, {0.0f, y, wallOut}, {kRailGap, 0.04f, 0.04f}, kSteel);
  auto& zone = ladder.add<LadderZone>();
  zone.length = kHut.y;
  auto& trigger = ladder.add<BoxCollider>();
  trigger.isTrigger = true;
  const float zoneHeight = kHut.y + kZoneAboveTop;
  trigger.size = {kZone.x, zoneHeight, kZone.z};
  trigger.center = {0.0f, zoneHeight * 0.5f, 0.0f};
  return hut;
}

}  // namespace dm::content::props
