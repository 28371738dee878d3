/*
 * Checks two services of the world: the device, which filters and records addresses to open and
 * notes a wish to quit, and the templates, which build objects by name. Both are judged by return
 * values, by recorded state and by how many lines reach the log.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;

TEST(Device, OpensOnlyWebAddressesAndRecordsThem) {
  SceneTest t;
  Device& d = t.world().device();
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/app?id=com.deadmile.game", true},
      {"HTTP://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},  // would split into two arguments
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(d.openUrl(c.url), c.opens) << c.url;
  EXPECT_EQ(d.openedUrls().size(), 2u);
  // Seven cases, two opened and five refused. Each refusal is logged, with no merging of repeats.
  EXPECT_EQ(t.world().log().count("only http and https addresses are opened"), 5u);
  EXPECT_FALSE(d.quitRequested());
  d.requestQuit();
  EXPECT_TRUE(d.quitRequested());
}

TEST(Templates, SpawnFreshCopiesAndReportUnknownNames) {
  SceneTest t;
  // Counts runs of the builder, which shows that each spawn builds anew instead of handing out an
  // earlier copy.
  int built = 0;
  t.world().templates().define("headpoints", [&](World& w) -> SceneObject& {
    ++built;
    SceneObject& root = w.create("headpoints");
    w.create("label", &root);
    return root;
  });
  SceneObject& parent = t.make("zombie");
  parent.setPosition({5, 0, 0});
  SceneObject* a = t.world().spawn("headpoints", {1, 2, 3}, glm::quat(1, 0, 0, 0));
  SceneObject* b = t.world().spawn("headpoints", {1, 0, 0}, glm::quat(1, 0, 0, 0), &parent);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(a->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b->parent(), &parent);
  // Read as a local offset, the same numbers would give x = 6 under the parent at 5.
  EXPECT_EQ(b->position(), glm::vec3(1, 0, 0));  // world position, under the parent
  EXPECT_TRUE(t.world().templates().has("headpoints"));
  EXPECT_EQ(t.world().spawn("bodypoints", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(t.world().spawn("bodypoints", {}, glm::quat(1, 0, 0, 0)), nullptr);
  // Both spawns return null, but the unknown name is reported once.
  EXPECT_EQ(t.world().log().count("no template named \"bodypoints\""), 1u);
}
