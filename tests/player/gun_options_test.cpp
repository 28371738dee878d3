// The player's options on a gun: reduced motion keeps the shots' kick off the view, and "Aim"
// either toggles at each press or aims while held.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "packages/weaponkit/camera_look.h"
#include "tests/player/control_steps.h"
#include "tests/player/gun_range.h"

namespace dm::test {
namespace {

// Works on a copy of the current options and hands the whole set back through change(), so the
// options the callback leaves alone keep their values.
void setOptions(World& w, const std::function<void(PlayerOptions&)>& change) {
  PlayerOptions next = w.settings().get();
  change(next);
  w.settings().change(next);
}

// Returns the largest tilt of the view over 30 frames of held fire. It samples each frame and
// keeps the peak, because a kick that has settled again by the last frame would otherwise be
// missed.
float gunKick(bool reduce) {
  GunRange range;
  setOptions(range.scene.world(), [reduce](PlayerOptions& o) { o.reduceMotion = reduce; });
  SceneObject& view = range.scene.make("recoilCamera");
  auto& look = view.add<CameraLook>();
  range.gun->recoilCamera = &view;
  range.gun->NoAimRecoil = 1.0f;
  range.ready();
  const float modelRest = range.gun->object().localPosition().z;
  range.hold("Fire1");
  float moved = 0.0f, modelMoved = 0.0f;
  for (int i = 0; i < 30; ++i) {
    range.scene.frames(1);
    moved = std::max(moved, std::abs(look.rotationX));
    modelMoved = std::max(modelMoved, std::abs(range.gun->object().localPosition().z - modelRest));
  }
  // Guards against an empty pass: a gun that never fired would also return 0, which is just what
  // the reduced-motion test expects.
  EXPECT_GT(range.gun->shotsFired(), 0);
  EXPECT_GT(modelMoved, 0.0f) << "the gun itself kicks either way";
  return moved;
}

TEST(GunOptions, ReducedMotionKeepsTheKickOffTheView) {
  EXPECT_GT(gunKick(false), 1e-3f) << "the view kicks by default";
  EXPECT_EQ(gunKick(true), 0.0f) << "and not at all with reduced motion";
}

TEST(GunOptions, AimTogglesAtEachPressOrAimsWhileHeld) {
  // Each step pairs an action on the control with whether the gun must be aiming afterwards. In
  // the last case the release leaves the aim on, and only the next press ends it.
  const ControlCase cases[] = {
      {"hold: aims while held", false, {{Step::Hold, true}, {Step::Wait, true}, {Step::Release, false}}},
      {"hold: a tap is over at once", false, {{Step::Press, false}, {Step::Wait, false}}},
      {"toggle: a press aims until the next", true, {{Step::Press, true}, {Step::Wait, true}, {Step::Press, false}}},
      {"toggle: holding is one press", true,
       {{Step::Hold, true}, {Step::Wait, true}, {Step::Release, true}, {Step::Press, false}}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    GunRange range;
    setOptions(range.scene.world(), [&c](PlayerOptions& o) { o.toggleAim = c.toggle; });
    range.ready();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      act(range.scene.world(), "Aim", c.steps[i].action);
      range.scene.frames(10);
      // Aiming is read from the spread, so spreadAim must differ from the hip spread for this to
      // tell the two apart.
      EXPECT_EQ(range.gun->inaccuracy == range.gun->spreadAim, c.steps[i].after) << "step " << i;
    }
  }
}

}  // namespace
}  // namespace dm::test
