// The barrel set-pieces in the gameplay scene: the selected mission's group shown and no other,
// each group on its route between the start and the wave, and a group's chain going off whole
// from one lit barrel.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay/barrel_groups.h"
#include "content/gameplay/mission_table.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "mission/objectives.h"
#include "mission/show_barrels.h"
#include "progress/keys.h"
#include "zombies/metal_barrel.h"

namespace dm::content {
namespace {

// Tests share one way in: `load` selects a mission and builds its scene, and `shownGroups` then
// reads which barrel set-pieces are active. The content is registered once per test, so one test
// can load several missions in turn on the same world.
class BarrelGroups : public ::testing::Test {
 protected:
  std::unique_ptr<World> w;
  void SetUp() override {
    WorldOptions options;
    options.echoLog = false;
    w = std::make_unique<World>(options);
    registerContent(*w);
  }
  // The level goes into the store before the scene is loaded, and one frame is stepped so that the
  // choice of group has been made by the time the caller looks. Take the returned component afresh
  // after each load.
  ShowBarrels& load(int selectedLevel) {
    w->store().setInt(keys::kSelectedLevel, selectedLevel);
    w->loadSceneNow("GamePlay");
    w->step(1.0f / 60.0f);
    return *w->findComponent<ShowBarrels>();
  }
  // Returns how many groups are shown and puts the index of the last one in `which`. With none
  // shown `which` is left alone, so callers set it to -1 first.
  int shownGroups(ShowBarrels& show, int& which) {
    int shown = 0;
    for (int m = 0; m < kBarrelGroups; ++m) {
      const auto& group = *show.group(m);
      EXPECT_GE(group.size(), 3u) << "mission " << m + 1;
      int on = 0;
      for (const ObjectRef& b : group) on += b.get()->activeSelf() ? 1 : 0;
      EXPECT_TRUE(on == 0 || on == static_cast<int>(group.size())) << "a group shows whole or not at all";
      if (on > 0) {
        ++shown;
        which = m;
      }
    }
    return shown;
  }
};

TEST_F(BarrelGroups, OnlyTheSelectedMissionsGroupIsShown) {
  struct Case {
    int selectedLevel;
    int group;  // -1: none
  };
  // 14 and 15 lie on either side of the last group, and -3 checks that a negative level shows
  // nothing instead of falling back to the first group.
  for (const Case c : {Case{0, 0}, Case{6, 6}, Case{14, 14}, Case{15, -1}, Case{16, -1}, Case{-3, -1}}) {
    SCOPED_TRACE("SelectedLevel " + std::to_string(c.selectedLevel));
    ShowBarrels& show = load(c.selectedLevel);
    int which = -1;
    EXPECT_EQ(shownGroups(show, which), c.group < 0 ? 0 : 1);
    EXPECT_EQ(which, c.group);
    // This holds for every case, so the first mission's barrels must exist and be found by name
    // even while another group, or none, is shown.
    EXPECT_EQ(w->findAny("Mission1Objects0"), show.Mission1Objects[0].get()) << "named after the field";
  }
}

TEST_F(BarrelGroups, EachGroupStandsOnItsRouteShortOfTheWave) {
  const MissionTable table = builtinMissionTable();
  for (int m = 0; m < kBarrelGroups; ++m) {
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    const MissionRow& row = table.missions[static_cast<std::size_t>(m)];
    for (const glm::vec3& at : barrelGroupLayout(m, row)) {
      // The road is centred on x = 0, so a width of 8 allows barrels between -4 and 4.
      EXPECT_LT(std::abs(at.x), row.width * 0.5f) << "on the road";
      // The route runs towards negative z, so the sign is turned to get the distance along it: z =
      // -20 is 20 from the start.
      EXPECT_LT(-at.z, row.wave.spawnNearest) << "short of the nearest spawn point";
      EXPECT_GT(-at.z, 9.0f) << "out of the blast's reach of the start";
    }
  }
  EXPECT_TRUE(barrelGroupLayout(15, table.missions[15]).empty());
}

TEST_F(BarrelGroups, EveryBarrelMissionStandsStacksEnoughForItsKillsOnTheRoad) {
  const MissionTable table = builtinMissionTable();
  int barrelMissions = 0;
  for (int m = 0; m < static_cast<int>(table.missions.size()); ++m) {
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    const MissionRow& row = table.missions[static_cast<std::size_t>(m)];
    const mission::Objective& rule = *mission::objectiveFor(m);
    const std::vector<glm::vec3> stacks = barrelStackLayout(m, row);
    if (rule.sideCounter != keys::kKilledByBarrel) {
      EXPECT_TRUE(stacks.empty());
      continue;
    }
    ++barrelMissions;
    EXPECT_GE(stacks.size(), static_cast<std::size_t>(rule.sideThreshold) * 2) << "two barrels a blast kill";
    for (const glm::vec3& at : stacks) {
      EXPECT_LT(std::abs(at.x), row.width * 0.5f) << "on the road";
      EXPECT_LT(-at.z, static_cast<float>(rule.distance)) << "short of the route's end";
    }
  }
  EXPECT_EQ(barrelMissions, 4);
}

// The stacks stand with the street, beside the group on a mission that has one.
TEST_F(BarrelGroups, TheStacksStandInThePlayedStreet) {
  const MissionTable table = builtinMissionTable();
  struct Case {
    int mission;
    int group;  // the group shown, -1 for none
  };
  for (const Case c : {Case{12, 12}, Case{15, -1}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission + 1));
    const MissionRow& row = table.missions[static_cast<std::size_t>(c.mission)];
    ShowBarrels& show = load(c.mission);
    int which = -1;
    EXPECT_EQ(shownGroups(show, which), c.group < 0 ? 0 : 1) << "the stacks are the street's, not a group";
    EXPECT_EQ(which, c.group);
    std::vector<MetalBarrel*> barrels;
    w->findComponents(barrels);
    const glm::quat facing = math::fromEuler({0.0f, row.yaw, 0.0f});
    for (const glm::vec3& local : barrelStackLayout(c.mission, row)) {
      const glm::vec3 at = row.start + facing * local;
      bool standing = false;
      for (const MetalBarrel* b : barrels) {
        const glm::vec3 d = b->object().position() - at;
        standing = standing || glm::length(glm::vec2(d.x, d.z)) < 0.3f;
      }
      EXPECT_TRUE(standing) << "a stack's barrel at " << at.x << ", " << at.z;
    }
  }
}

TEST_F(BarrelGroups, OneLitBarrelSetsOffTheWholeGroup) {
  for (int m : {0, 2, 13}) {
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    ShowBarrels& show = load(m);
    const auto& group = *show.group(m);
    MetalBarrel& first = *group[0].get()->get<MetalBarrel>();
    first.DestroyTheBarrel();
    // 1500 steps, 25 seconds at 60 a second, leave time for the blast to pass from barrel to
    // barrel.
    for (int f = 0; f < 60 * 25; ++f) w->step(1.0f / 60.0f);
    for (const ObjectRef& b : group) {
      SceneObject* barrel = b.get();
      // A barrel whose object is already gone counts as having gone off; one still there must say
      // so itself.
      EXPECT_TRUE(barrel == nullptr || barrel->get<MetalBarrel>()->exploded) << "a barrel of the chain stood";
    }
  }
}

}  // namespace
}  // namespace dm::content
