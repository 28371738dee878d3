// The time scale's owner: pauses hold game time at 0 until the last one goes, slow motion
// changes the running scale underneath, focus loss is the window's, and a hold never outlives
// its owner or its scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

class Holder : public Component {
  DM_COMPONENT(Holder)
};

enum class Do {
  Pause,          // the pause dialog's hold, owned by a scene object
  Resume,         // its release
  Slow,           // an effect sets the running scale to 0.5
  Normal,         // and back to 1
  FocusLost,      // the window's hold
  FocusGained,
  AdShown,        // a full-screen ad's hold, owned by an object kept across scenes
  AdClosed,
  RemovePauser,   // the object that holds the pause goes
  ChangeScene,    // the scene is replaced
  LeaveScene,     // a way out of a paused screen (the loader, a mission's restart)
};

struct Step {
  Do what;
  float effective;  // the scale the next frame runs at
  float running;
};

struct TimeCase {
  const char* name;
  std::vector<Step> steps;
};

class TimeTable : public SceneTest {
 public:
  TimeTable() : SceneTest(0.1f) {
    world().scenes().add("Next", [](World& w) { w.create("next"); });
    pauser = &make("PauseDG").add<Holder>();
    SceneObject& manager = make("AdManager");
    manager.keepAcrossScenes();
    ads = &manager.add<Holder>();
  }

  void apply(Do what) {
    TimeScale& t = world().time();
    switch (what) {
      case Do::Pause: t.hold("pause", pauser); break;
      case Do::Resume: t.release("pause", pauser); break;
      case Do::Slow: t.setRunning(0.5f); break;
      case Do::Normal: t.setRunning(1.0f); break;
      case Do::FocusLost: world().focusLost(); break;
      case Do::FocusGained: world().focusGained(); break;
      case Do::AdShown: t.hold("ad", ads); break;
      case Do::AdClosed: t.release("ad", ads); break;
      case Do::RemovePauser: world().remove(pauser->object()); break;
      case Do::ChangeScene: world().loadScene("Next"); break;
      case Do::LeaveScene: t.leaveScene(); break;
    }
  }

  Component* pauser = nullptr;
  Component* ads = nullptr;
};

TEST(TimeScale, PausesSlowMotionAndFocusLossTogether) {
  const TimeCase cases[] = {
      {"slow motion under a pause shows when the pause goes",
       {{Do::Pause, 0, 1}, {Do::Slow, 0, 0.5f}, {Do::Resume, 0.5f, 0.5f}}},
      {"slow motion ending under a pause does not restart time",
       {{Do::Slow, 0.5f, 0.5f}, {Do::Pause, 0, 0.5f}, {Do::Normal, 0, 1}, {Do::Resume, 1, 1}}},
      {"focus loss and a pause: the last to go restarts time",
       {{Do::Pause, 0, 1}, {Do::FocusLost, 0, 1}, {Do::Resume, 0, 1}, {Do::FocusGained, 1, 1}}},
      {"focus back while the dialog is open keeps the pause",
       {{Do::FocusLost, 0, 1}, {Do::Pause, 0, 1}, {Do::FocusGained, 0, 1}, {Do::Resume, 1, 1}}},
      {"focus loss during slow motion comes back to slow motion",
       {{Do::Slow, 0.5f, 0.5f}, {Do::FocusLost, 0, 0.5f}, {Do::FocusGained, 0.5f, 0.5f}}},
      {"holding twice is one hold, releasing twice is safe",
       {{Do::Pause, 0, 1}, {Do::Pause, 0, 1}, {Do::Resume, 1, 1}, {Do::Resume, 1, 1},
        {Do::FocusGained, 1, 1}, {Do::AdClosed, 1, 1}}},
      {"an ad over a pause over a focus loss",
       {{Do::FocusLost, 0, 1}, {Do::Pause, 0, 1}, {Do::AdShown, 0, 1}, {Do::Slow, 0, 0.5f},
        {Do::FocusGained, 0, 0.5f}, {Do::Resume, 0, 0.5f}, {Do::AdClosed, 0.5f, 0.5f}}},
      {"a hold whose owner is removed goes with it",
       {{Do::Slow, 0.5f, 0.5f}, {Do::Pause, 0, 0.5f}, {Do::RemovePauser, 0.5f, 0.5f}}},
      {"a scene change drops the scene's holds and its slow motion, not the window's or the ad's",
       {{Do::Pause, 0, 1}, {Do::AdShown, 0, 1}, {Do::FocusLost, 0, 1}, {Do::Slow, 0, 0.5f},
        {Do::ChangeScene, 0, 1}, {Do::FocusGained, 0, 1}, {Do::AdClosed, 1, 1}}},
      {"leaving a paused screen lifts its pause, not the window's",
       {{Do::Slow, 0.5f, 0.5f}, {Do::Pause, 0, 0.5f}, {Do::FocusLost, 0, 0.5f}, {Do::LeaveScene, 0, 1},
        {Do::FocusGained, 1, 1}}},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TimeTable t;
    int index = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(++index));
      t.apply(s.what);
      t.frames(1);  // removals and scene changes come due at the frame's end
      const double before = t.world().clock().gameTime;
      t.frames(1);
      EXPECT_FLOAT_EQ(t.world().timeScale(), s.effective);
      EXPECT_FLOAT_EQ(t.world().time().running(), s.running);
      EXPECT_NEAR(t.world().clock().gameTime - before, 0.1 * s.effective, 1e-6) << "the frame ran at another scale";
    }
  }
}

TEST(TimeScale, ABadRunningScaleIsRefusedOnceAndTheScaleStays) {
  SceneTest t;
  t.world().log().setEcho(false);
  TimeScale& time = t.world().time();
  time.setRunning(0.25f);
  for (float bad : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    time.setRunning(bad);
    EXPECT_FLOAT_EQ(time.running(), 0.25f) << bad;
  }
  EXPECT_EQ(t.world().log().count("refused"), 1u);
  time.setRunning(1e6f);
  EXPECT_FLOAT_EQ(time.running(), TimeScale::kMaxScale);
  time.setRunning(0.0f);  // a full stop is a scale like any other: no hold, nothing refused
  EXPECT_FALSE(time.held());
  EXPECT_FLOAT_EQ(t.world().timeScale(), 0.0f);
}

}  // namespace
}  // namespace dm::test
