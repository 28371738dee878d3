#include "content/gameplay/grenade_crates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/gameplay/mission_table.h"
#include "content/props/street.h"
#include "content/templates/ammo_pickup.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "mission/objectives.h"
#include "packages/weaponkit/ammo_pickup.h"
#include "player/weapon_selector.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

// --- Crates (metres, grenades) ------------------------------------------------------------------
constexpr int kGrenadesPerCrate = 3;
// Heads a fair throw catches: the zombies come down the street in ones and twos, so one a
// throw, not a crowd's worth. The crates make up what the start's grenades fall short of
// at that rate, and one crate more to spare a throw gone wide.
constexpr float kHeadsPerThrow = 1.0f;
constexpr int kSpareCrates = 1;
constexpr float kFirstAtLeast = 20.0f;   // never nearer the start than this
constexpr float kLastShare = 0.8f;       // the last crate this far along the metres needed
constexpr float kReachDepth = 1.5f;      // the trigger's depth along the road; it spans the street

}  // namespace

std::vector<float> grenadeCrateLayout(int m, const MissionRow& row) {
  std::vector<float> at;
  const mission::Objective* rule = mission::objectiveFor(m);
  if (!rule || rule->sideCounter != keys::kKilledByGrenade || !rule->hasDistance()) return at;
  const int throws = static_cast<int>(std::ceil(static_cast<float>(rule->sideThreshold) / kHeadsPerThrow));
  const int missing = std::max(0, throws - weaponselector::kGrenadesAtStart);
  const int crates = (missing + kGrenadesPerCrate - 1) / kGrenadesPerCrate + kSpareCrates;
  // From the first spawn point, where the crowds begin, to short of the route's end.
  const float first = std::max(kFirstAtLeast, std::min(row.wave.spawnNearest, row.route - 10.0f));
  const float last = std::max(first, static_cast<float>(rule->distance) * kLastShare);
  for (int i = 0; i < crates; ++i)
    at.push_back(crates == 1 ? first : first + (last - first) * static_cast<float>(i) / static_cast<float>(crates - 1));
  return at;
}

void placeGrenadeCrates(World& w, const std::vector<MissionRow>& missions, const std::vector<ObjectRef>& missionRoots) {
  const std::size_t count = std::min(missions.size(), missionRoots.size());
  for (std::size_t m = 0; m < count; ++m) {
    SceneObject* root = missionRoots[m].get();
    if (!root) continue;
    const MissionRow& row = missions[m];
    const glm::quat facing = math::fromEuler({0.0f, row.yaw, 0.0f});
    for (float metres : grenadeCrateLayout(static_cast<int>(m), row)) {
      SceneObject* crate =
          w.spawn(templates::kAmmoPickup, row.start + facing * glm::vec3(0.0f, 0.0f, -metres), facing, root);
      if (!crate) continue;
      auto& pickup = crate->add<AmmoPickup>();
      pickup.amountAmmo = 0;
      pickup.amountGrenades = kGrenadesPerCrate;
      // Across the whole street, as the machine gun's: nobody walks round a crate of grenades.
      if (auto* reach = crate->get<BoxCollider>()) {
        reach->size = {props::streetWidth(row.width), reach->size.y, kReachDepth};
      }
    }
  }
}

}  // namespace dm::content
