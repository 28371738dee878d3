// The ambient effects where content puts them: the failing lamps of every mission's street and
// the spinning ammunition pickup.
#include <gtest/gtest.h>

#include "ambient/coin_rotation.h"
#include "ambient/light_flicker.h"
#include "content/content.h"
#include "content/templates/ammo_pickup.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

using test::quietWorld;

// Each pass builds a new world with the mission's index stored before the scene loads, so nothing
// carries over from the mission before. The lamps are then read twice, half a second apart, and
// compared one by one.
TEST(StreetLamps, EveryMissionsStreetHasFailingLampsWhoseLightsFlickerOutOfStep) {
  for (int mission = 0; mission < keys::kMissionCount; ++mission) {
    SCOPED_TRACE("mission " + std::to_string(mission + 1));
    auto w = quietWorld();
    w->store().setInt(keys::kSelectedLevel, mission);
    registerContent(*w);
    ASSERT_TRUE(w->loadSceneNow("GamePlay"));
    std::vector<Lightflicker*> lamps;
    w->findComponents(lamps);
    ASSERT_GE(lamps.size(), 2u);
    std::vector<SceneObject*> all;
    w->forEachObject([&](SceneObject& o) { if (o.name() == "Lamp") all.push_back(&o); });
    EXPECT_LT(lamps.size(), all.size());  // failing ones, not all
    std::vector<float> before;
    for (Lightflicker* l : lamps) {
      const Light* light = l->object().get<Light>();
      ASSERT_NE(light, nullptr);
      EXPECT_EQ(light->kind, LightKind::Point);
    }
    for (int i = 0; i < 30; ++i) w->step(1.0f / 60.0f);
    // Thirty steps have already run, so this reading is of lamps in mid-flicker, not of their
    // starting value. Readings are pushed in the order of `lamps`, which lets the later loop pair
    // them by index.
    for (Lightflicker* l : lamps) before.push_back(l->object().get<Light>()->intensity);
    for (int i = 0; i < 30; ++i) w->step(1.0f / 60.0f);
    int changed = 0;
    for (std::size_t i = 0; i < lamps.size(); ++i) {
      const float now = lamps[i]->object().get<Light>()->intensity;
      // Adds 1 for a lamp whose light differs from its first reading, so the total equals the lamp
      // count only if none stood still.
      changed += now != before[i];
      EXPECT_GE(now, lamps[i]->minFlickerIntensity);
      EXPECT_LE(now, lamps[i]->maxFlickerIntensity);
    }
    EXPECT_EQ(changed, static_cast<int>(lamps.size()));
    // Comparing the first two is possible because at least two lamps were required above.
    EXPECT_NE(lamps[0]->object().get<Light>()->intensity, lamps[1]->object().get<Light>()->intensity);
  }
}

TEST(AmmoPickup, ItsModelTurnsOverAStillPlinthInsideATrigger) {
  auto w = quietWorld();
  registerContent(*w);
  SceneObject* pickup = w->spawn(templates::kAmmoPickup, {3.0f, 0.0f, -8.0f}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(pickup, nullptr);
  ASSERT_FALSE(pickup->children().empty());
  // The model must stay the pickup's first child, since it is taken by position and only then
  // checked by name.
  SceneObject& model = *pickup->children().front();
  EXPECT_EQ(model.name(), "PickupModel");
  const auto* spin = model.get<CoinRotation>();
  ASSERT_NE(spin, nullptr);
  EXPECT_GT(spin->rotation, 0.0f);
  ASSERT_NE(pickup->get<BoxCollider>(), nullptr);
  EXPECT_TRUE(pickup->get<BoxCollider>()->isTrigger);
  const glm::quat still = pickup->rotation();
  const glm::vec3 facing = model.forward();
  for (int i = 0; i < 10; ++i) w->step(1.0f / 60.0f);
  EXPECT_EQ(pickup->rotation(), still);
  // `rotation` is degrees a step, whatever the frame time: at 2, ten steps must give 20 degrees.
  // The arccosine cannot exceed 180, so a speed above 18 would fail here though the model turned
  // rightly.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(facing, model.forward()))), spin->rotation * 10.0f, 0.05f);
}

}  // namespace
}  // namespace dm::content
