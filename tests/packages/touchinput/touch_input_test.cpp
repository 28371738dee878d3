// TouchInput reads the controls the runtime keeps and smooths their axes over real time.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "packages/touchinput/touch_input.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

// Controls set between frames are read in the next one. The press therefore shows as pressed in
// the first frame and released in the second, while the hold stays down but no longer counts as
// newly pressed.
TEST(TouchInput, ButtonsAndRawAxesAreTheControlsOfThisFrame) {
  test::SceneTest scene;
  TouchInput& input = TouchInput::of(scene.world());
  EXPECT_EQ(&input, &TouchInput::of(scene.world())) << "one per world";
  Controls& c = scene.world().controls();
  c.hold("Fire2");
  c.press("Crouch");
  c.setAxis("Horizontal", -0.4f);
  scene.frames(1);
  EXPECT_TRUE(input.held("Fire2"));
  EXPECT_TRUE(input.pressedThisFrame("Fire2"));
  EXPECT_TRUE(input.pressedThisFrame("Crouch"));
  EXPECT_FLOAT_EQ(input.rawAxis("Horizontal"), -0.4f);
  scene.frames(1);
  EXPECT_FALSE(input.pressedThisFrame("Fire2"));
  EXPECT_TRUE(input.held("Fire2"));
  EXPECT_TRUE(input.releasedThisFrame("Crouch")) << "a press lasts one frame";
  EXPECT_FALSE(input.held("N"));
  EXPECT_FLOAT_EQ(input.rawAxis("Vertical"), 0.0f);
}

TEST(TouchInput, SmoothedAxesRampUpFallBackAndSnapThroughZero) {
  test::SceneTest scene(0.05f);
  TouchInput& input = TouchInput::of(scene.world());
  Controls& c = scene.world().controls();
  input.axis("Vertical");  // starts smoothing this axis
  c.setAxis("Vertical", 1.0f);
  scene.frames(2);  // 0.1 s at 3 a second
  EXPECT_NEAR(input.axis("Vertical"), 0.3f, 1e-5f);
  // Ten more frames would add 1.5 at this rate, so the value has to stop at the raw 1.0.
  scene.frames(10);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);
  c.setAxis("Vertical", 0.0f);
  scene.frames(2);
  // Falling runs at the same rate: 1.0 - 0.1 * 3 = 0.7.
  EXPECT_NEAR(input.axis("Vertical"), 0.7f, 1e-5f);
  c.setAxis("Vertical", -1.0f);
  scene.frames(1);
  // The 0.7 left over is dropped first, then one frame gives -0.05 * 3 = -0.15. Without the snap
  // it would read 0.55.
  EXPECT_NEAR(input.axis("Vertical"), -0.15f, 1e-5f) << "reversing starts from rest";
}

TEST(TouchInput, SmoothingRunsOnRealTimeSoSlowMotionDoesNotDragIt) {
  test::SceneTest scene(0.05f);
  TouchInput& input = TouchInput::of(scene.world());
  input.axis("Horizontal");
  // At a time rate of zero, a ramp on scaled time would stay at 0 instead of reaching 0.3.
  scene.world().time().setRunning(0.0f);
  scene.world().controls().setAxis("Horizontal", 1.0f);
  scene.frames(2);
  EXPECT_NEAR(input.axis("Horizontal"), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace dm
