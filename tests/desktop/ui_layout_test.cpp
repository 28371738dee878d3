// Where UI boxes land for different window shapes: the reference layout fits the window both
// ways, and boxes anchored to an edge stay on that edge.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

namespace dm::desktop {
namespace {

TEST(UiLayout, TheReferenceLayoutFitsTallAndWideWindowsAndKeepsItsCornerBoxesInside) {
  test::SceneTest scene;
  World& w = scene.world();
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  // Like the HUD's cash readout: hung from the top-right corner, well in from the edge.
  SceneObject& cash = w.create("Cash", &canvas);
  auto& rect = cash.add<UiRect>();
  rect.anchorMin = rect.anchorMax = {1.0f, 0.0f};
  rect.offset = {-700.0f, 30.0f};
  rect.size = {200.0f, 40.0f};
  SceneObject& corner = w.create("Corner", &canvas);
  auto& c = corner.add<UiRect>();
  c.anchorMin = c.anchorMax = c.pivot = {1.0f, 1.0f};
  c.size = {72.0f, 72.0f};

  struct Case {
    int width, height;
    float scale;  // window pixels per reference pixel
  };
  const Case cases[] = {
      {1280, 720, 1.0f},
      {1920, 720, 1.0f},             // wide: the height decides
      {600, 800, 600.0f / 1280.0f},  // a phone held upright: the width decides
      {320, 180, 0.25f},
  };
  std::vector<UiBox> boxes;
  std::vector<Canvas*> scratch;
  for (const Case& k : cases) {
    layoutCanvases(w, k.width, k.height, boxes, scratch);
    ASSERT_EQ(boxes.size(), 3u);
    const UiBox& box = boxes[1];
    const float W = static_cast<float>(k.width), H = static_cast<float>(k.height);
    EXPECT_FLOAT_EQ(box.scale, k.scale) << k.width << "x" << k.height;
    EXPECT_GE(box.box.x, 0.0f) << k.width << "x" << k.height << ": the box runs off the left";
    EXPECT_LE(box.box.x + box.box.z, W) << k.width << "x" << k.height;
    EXPECT_NEAR(box.box.x + box.box.z * 0.5f, W - 700.0f * k.scale, 0.01f) << "kept its gap to the right edge";
    EXPECT_NEAR(box.box.y + box.box.w * 0.5f, 30.0f * k.scale, 0.01f) << "kept its gap to the top edge";
    const glm::vec4 b = boxes[2].box;
    EXPECT_NEAR(b.x + b.z, W, 0.01f) << "the corner box left the corner";
    EXPECT_NEAR(b.y + b.w, H, 0.01f);
    EXPECT_NEAR(b.z, 72.0f * k.scale, 0.01f);
  }
}

}  // namespace
}  // namespace dm::desktop
