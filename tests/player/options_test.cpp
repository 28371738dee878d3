// The player's options at work: reduced motion stills the head and the blast shake, and
// "Crouch" either toggles at each press or crouches while held.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "player/camera_shake.h"
#include "player/head_bob.h"
#include "tests/player/control_steps.h"
#include "tests/player/player_fixture.h"

namespace dm::test {
namespace {

// Returns the largest vertical distance of the head from its rest height over 90 frames of walking
// forward. The option is changed before build(), and the rest height is read after HeadBob has had
// one frame standing still, so the walk accounts for what is measured.
float headBob(bool reduce) {
  PlayerScene s;
  s.options([reduce](PlayerOptions& o) { o.reduceMotion = reduce; });
  s.build();
  SceneObject& head = *s.world().findAny("head");
  head.add<HeadBob>();
  s.frames(1);
  const float rest = head.localPosition().y;
  s.axis("Vertical", 1.0f);
  float moved = 0.0f;
  for (int i = 0; i < 90; ++i) {
    s.frames(1);
    moved = std::max(moved, std::abs(head.localPosition().y - rest));
  }
  return moved;
}

// Returns the largest pitch of the recoil camera over the 20 frames after a CameraShake is added
// two metres from the player. The pitch is measured from zero, not from an earlier reading, so the
// result relies on the view starting level.
float blastShake(bool reduce) {
  PlayerScene s;
  s.options([reduce](PlayerOptions& o) { o.reduceMotion = reduce; });
  s.build();
  SceneObject& boom = s.make("Boom");
  boom.setPosition(s.player->position() + glm::vec3(2.0f, 0.0f, 0.0f));
  boom.add<CameraShake>();
  float moved = 0.0f;
  for (int i = 0; i < 20; ++i) {
    s.frames(1);
    moved = std::max(moved, std::abs(s.look->rotationX));
  }
  return moved;
}

TEST(PlayerOptions, ReducedMotionStillsTheHeadBobAndTheBlastShake) {
  const struct {
    const char* what;
    float (*motion)(bool reduce);
  } effects[] = {{"head bob", headBob}, {"blast shake", blastShake}};
  for (const auto& e : effects) {
    SCOPED_TRACE(e.what);
    EXPECT_GT(e.motion(false), 1e-3f) << "the view moves by default";
    // The comparison is exact, so even a tiny leftover movement fails.
    EXPECT_EQ(e.motion(true), 0.0f) << "and not at all with reduced motion";
  }
}

TEST(PlayerOptions, CrouchTogglesAtEachPressOrCrouchesWhileHeldAndStandsOnlyWithRoom) {
  struct CrouchCase {
    ControlCase control;
    bool ceiling;  // a low ceiling comes over the player after the first step
  };
  const CrouchCase cases[] = {
      {{"hold: crouched while held", false, {{Step::Hold, true}, {Step::Wait, true}, {Step::Release, false}}}, false},
      {{"hold: a tap is over at once", false, {{Step::Press, false}}}, false},
      {{"hold: released under a low ceiling", false, {{Step::Hold, true}, {Step::Release, true}}}, true},
      {{"toggle: a press crouches until the next", true, {{Step::Press, true}, {Step::Wait, true}, {Step::Press, false}}},
       false},
  };
  for (const CrouchCase& c : cases) {
    SCOPED_TRACE(c.control.what);
    PlayerScene s;
    s.options([&c](PlayerOptions& o) { o.toggleCrouch = c.control.toggle; });
    s.build();
    for (std::size_t i = 0; i < c.control.steps.size(); ++i) {
      act(s.world(), "Crouch", c.control.steps[i].action);
      s.frames(10);
      EXPECT_EQ(s.pc->crouching(), c.control.steps[i].after) << "step " << i;
      // The ceiling comes after the first step's check, so the player is already crouched beneath
      // it. Its centre at 2.35 m less half its 0.5 m height puts the underside at 2.1 m.
      if (i == 0 && c.ceiling) s.solid("Ceiling", {0.0f, 2.1f + 0.25f, 0.0f}, {4.0f, 0.5f, 4.0f});
    }
    if (c.ceiling) {
      // No control is touched from here on: the button was already released under the ceiling, so
      // the player has to rise unprompted.
      s.world().remove(*s.world().findAny("Ceiling"));
      s.frames(3);
      EXPECT_FALSE(s.pc->crouching()) << "stands once there is room";
    }
  }
}

}  // namespace
}  // namespace dm::test
