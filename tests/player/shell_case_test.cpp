// A spent case's flight: up and out, down onto the ground found below it at ejection, one
// bounce, then still until it is shown again.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "player/shell_case.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

struct Landing {
  const char* what;
  bool floor;        // a floor block under the case, its top at y = 0
  bool floorMasked;  // the case's mask leaves the floor's layer out
  float restY;       // where the case should lie in the end
  bool bounces;
};

TEST(ShellCase, FliesBouncesOnceAndLiesStillOnTheGroundBelowItsStart) {
  const Landing cases[] = {
      {"onto the floor", true, false, 0.01f, true},
      {"the floor is not something a case lands on", true, true, 1.5f - 4.0f, false},
      {"nothing below", false, false, 1.5f - 4.0f, false},
  };
  for (const Landing& c : cases) {
    SCOPED_TRACE(c.what);
    SceneTest t;
    const int floorLayer = layerNamed("Floor");
    if (c.floor) {
      SceneObject& floor = t.make("Floor");
      floor.setLayer(floorLayer);
      floor.add<BoxCollider>().size = {20.0f, 1.0f, 20.0f};
      floor.setPosition({0.0f, -0.5f, 0.0f});
    }
    SceneObject& o = t.make("Case");
    o.setPosition({0.0f, 1.5f, 0.0f});
    auto& flight = o.add<ShellCase>();
    if (c.floorMasked) flight.mask = kAllLayers & ~layerBit(floorLayer);
    t.frames(1);
    flight.launch({1.0f, 1.5f, 0.0f}, {500.0f, 20.0f, 800.0f});

    float highest = 0.0f;
    bool sawBounce = false;
    for (int i = 0; i < 600 && flight.phase() != ShellCase::Phase::Resting; ++i) {
      t.frames(1);
      highest = std::max(highest, o.position().y);
      sawBounce = sawBounce || flight.phase() == ShellCase::Phase::Bounced;
      EXPECT_GE(o.position().y, c.restY - 1e-4f) << "never below the ground";
    }
    EXPECT_EQ(flight.phase(), ShellCase::Phase::Resting);
    EXPECT_NEAR(flight.groundHeight(), c.restY, 1e-4f);
    EXPECT_GT(highest, 1.5f) << "thrown upwards first";
    EXPECT_EQ(sawBounce, c.bounces);
    EXPECT_NEAR(o.position().y, c.restY, 1e-4f);
    EXPECT_GT(o.position().x, 0.5f) << "out to its right";
    const glm::vec3 lying = o.position();
    const glm::vec3 along = o.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(along.y, 0.0f, 1e-4f) << "lying flat";
    t.seconds(1.0);
    EXPECT_EQ(o.position(), lying) << "still once settled";
  }
}

}  // namespace
}  // namespace dm::test
