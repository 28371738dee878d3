#include "content/gameplay/barrel_groups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/gameplay/mission_table.h"
#include "content/templates/barrel.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "mission/objectives.h"
#include "mission/show_barrels.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

// --- Layout (metres) ---------------------------------------------------------------------------
constexpr float kShareOfApproach = 0.55f;  // how far toward the nearest spawn point the group stands
constexpr float kMinAhead = 9.0f;          // never closer to the start than this: the blast reaches 10
constexpr float kSpacing = 1.1f;           // barrel to barrel in a chain: the debris carries this far
constexpr float kOffRoadCentre = 2.0f;     // the chain runs across the road from this far off its middle
// Chains of three to five, alternating sides, and every third mission a second pair behind the
// first so the chain turns back along the road.
constexpr int kChainMin = 3;
constexpr int kChainSpread = 3;
// A barrel-kill mission gets stacks by its spawn points, where the zombies come out and bunch on
// their way in: two barrels for each blast kill asked, five to a stack (a stack goes off
// together, and the blast rarely finds more than two or three zombies at once). A group on
// its own is one chain of bursts where the wave comes at the player in ones and twos, short of
// the dozen blast kills the later barrel missions ask.
constexpr float kBarrelsPerKill = 2.0f;
constexpr int kStack = 5;
constexpr float kStackShort = 5.0f;     // this far short of its spawn point, toward the start
constexpr float kStackOffCentre = 1.5f; // on the spawn point's side of the road's middle

bool barrelMission(int m) {
  const mission::Objective* rule = mission::objectiveFor(m);
  return rule && rule->sideCounter == keys::kKilledByBarrel;
}

}  // namespace

std::vector<glm::vec3> barrelGroupLayout(int m, const MissionRow& row) {
  std::vector<glm::vec3> at;
  if (m < 0 || m >= kBarrelGroups) return at;
  const float nearest = std::min(row.wave.spawnNearest, row.route - 6.0f);
  const float ahead = std::max(kMinAhead, nearest * kShareOfApproach);
  const float side = m % 2 == 0 ? -1.0f : 1.0f;
  const int chain = kChainMin + m % kChainSpread;
  const float x0 = side * kOffRoadCentre;
  for (int i = 0; i < chain; ++i) at.push_back({x0 - side * kSpacing * static_cast<float>(i), 0.0f, -ahead});
  if (m % 3 == 2) {
    const glm::vec3 last = at.back();
    at.push_back(last + glm::vec3(0.0f, 0.0f, -kSpacing));
    at.push_back(last + glm::vec3(0.0f, 0.0f, -2.0f * kSpacing));
  }
  return at;
}

std::vector<glm::vec3> barrelStackLayout(int m, const MissionRow& row) {
  std::vector<glm::vec3> at;
  if (!barrelMission(m)) return at;
  const mission::Objective& rule = *mission::objectiveFor(m);
  const int wanted = static_cast<int>(std::ceil(kBarrelsPerKill * static_cast<float>(rule.sideThreshold)));
  const float reach = rule.hasDistance() ? static_cast<float>(rule.distance) : row.route;
  for (const glm::vec3& spawn : spawnPoints(row)) {
    if (static_cast<int>(at.size()) >= wanted || -spawn.z > reach) break;
    const float side = spawn.x < 0.0f ? -1.0f : 1.0f;
    const glm::vec3 base{side * kStackOffCentre, 0.0f, spawn.z + kStackShort};
    // Two rows across the road, a barrel's spacing apart, so one going off takes the stack.
    for (int i = 0; i < kStack; ++i)
      at.push_back(base + glm::vec3(side * kSpacing * static_cast<float>(i / 2), 0.0f, -kSpacing * static_cast<float>(i % 2)));
  }
  return at;
}

void placeBarrelStacks(World& w, int m, const MissionRow& row) {
  const glm::quat facing = math::fromEuler({0.0f, row.yaw, 0.0f});
  for (const glm::vec3& local : barrelStackLayout(m, row)) w.spawn(templates::kBarrel, row.start + facing * local, facing);
}

void buildBarrelGroups(World& w, const std::vector<MissionRow>& missions) {
  SceneObject& holder = w.create("ShowBarrels");
  auto& show = holder.add<ShowBarrels>();
  const int groups = std::min<int>(kBarrelGroups, static_cast<int>(missions.size()));
  for (int m = 0; m < groups; ++m) {
    const MissionRow& row = missions[static_cast<std::size_t>(m)];
    const glm::quat facing = math::fromEuler({0.0f, row.yaw, 0.0f});
    std::vector<ObjectRef>& group = *show.group(m);
    const std::string field = "Mission" + std::to_string(m + 1) + "Objects";
    for (const glm::vec3& local : barrelGroupLayout(m, row)) {
      // Roots of their own, as the street's: the rays take the barrel from the struck root.
      SceneObject* barrel = w.spawn(templates::kBarrel, row.start + facing * local, facing);
      if (!barrel) continue;
      barrel->setName(field + std::to_string(group.size()));  // the field's name and its index
      barrel->setActive(false);
      group.emplace_back(barrel);
    }
  }
}

}  // namespace dm::content
