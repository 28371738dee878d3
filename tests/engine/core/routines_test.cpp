/*
 * Starts coroutines and delayed calls on a component, steps a simulated world frame by frame, and
 * checks what has run by then. Runner is the probe: its routines append to steps and its
 * operations count into calls, so both the order and the number of resumptions show. Work begins
 * inside start itself, and later progress needs t.frames. Most timing tests use a 0.1 s frame, so
 * a frame count translates directly into seconds of game time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;
using ::testing::ElementsAre;

namespace {

struct Runner : Component {
  DM_COMPONENT(Runner)
 public:
  std::vector<std::string> steps;
  int calls = 0;
  float lastArg = 0.0f;

  // invoke finds operations by these names, so only Ping and PingWith can be called with a delay.
  // The refusal test relies on "Nope" being absent here and on Ping taking no argument.
  static void reflect(TypeBuilder<Runner>& t) {
    t.op("Ping", &Runner::Ping).op("PingWith", &Runner::PingWith);
  }
  void Ping() { ++calls; }
  void PingWith(float v) {
    ++calls;
    lastArg = v;
  }

  Routine waitGame(double s) {
    steps.push_back("begin");
    co_await seconds(s);
    steps.push_back("end");
  }
  Routine waitReal(double s) {
    co_await realSeconds(s);
    steps.push_back("real");
  }
  Routine everyFrame(int n) {
    for (int i = 0; i < n; ++i) {
      co_await nextFrame();
      steps.push_back("f" + std::to_string(i));
    }
  }
  // Awaits the deeper level before counting itself, so calls rises from the innermost level
  // outwards and child(n) adds n + 1 in total.
  Routine child(int depth) {
    if (depth > 0) co_await child(depth - 1);
    ++calls;
  }
  Routine parent(int depth) {
    co_await child(depth);
    steps.push_back("parent done");
  }
  Routine hideSelf() {
    co_await nextFrame();
    // Hiding the object does not cut the body off here. The next push still runs, and the routine
    // ends at the co_await after it.
    object().setActive(false);
    steps.push_back("after hide");
    co_await nextFrame();
    steps.push_back("never");
  }
};

}  // namespace

TEST(Routines, RunAtOnceUpToTheFirstWait) {
  SceneTest t(0.1f);
  auto& r = t.make("r").add<Runner>();
  r.start(r.waitGame(0.5));
  EXPECT_THAT(r.steps, ElementsAre("begin"));
  // Four frames make 0.4 s, short of the 0.5 s wait; the fifth reaches it.
  t.frames(4);
  EXPECT_THAT(r.steps, ElementsAre("begin"));
  t.frames(1);
  EXPECT_THAT(r.steps, ElementsAre("begin", "end"));
}

TEST(Routines, GameWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
  SceneTest t(0.1f);
  auto& r = t.make("r").add<Runner>();
  t.world().time().hold("pause");
  r.start(r.waitGame(0.25));
  r.start(r.waitReal(0.25));
  t.frames(10);
  EXPECT_THAT(r.steps, ElementsAre("begin", "real"));
  t.world().time().release("pause");
  // The ten held frames added nothing to the 0.25 s game wait, so it still needs three running
  // frames: 0.1, 0.2, 0.3.
  t.frames(3);
  EXPECT_THAT(r.steps, ElementsAre("begin", "real", "end"));
}

TEST(Routines, OneFrameWaitsAndManyAtOnce) {
  SceneTest t;
  auto& r = t.make("r").add<Runner>();
  r.start(r.everyFrame(3));
  r.start(r.everyFrame(1));
  t.frames(1);
  EXPECT_THAT(r.steps, ElementsAre("f0", "f0"));
  t.frames(5);
  // The one-step routine finished after its "f0", so "f1" and "f2" come from the three-step one
  // alone.
  EXPECT_THAT(r.steps, ElementsAre("f0", "f0", "f1", "f2"));
}

TEST(Routines, DeepChildChainsDoNotGrowTheStack) {
  SceneTest t;
  auto& r = t.make("r").add<Runner>();
  r.start(r.parent(20000));
  // No frame is stepped: nothing in the chain waits for time, so start runs all 20001 levels,
  // depths 20000 down to 0, before it returns.
  EXPECT_EQ(r.calls, 20001);
  EXPECT_THAT(r.steps, ElementsAre("parent done"));
}

TEST(Routines, StopOnDeactivationAndRemoval) {
  SceneTest t(0.1f);
  SceneObject& o = t.make("o");
  auto& r = o.add<Runner>();
  r.start(r.waitGame(0.2));
  o.setActive(false);
  // Switching the object back on must not revive the routine, although five frames are far more
  // than its 0.2 s.
  o.setActive(true);
  t.frames(5);
  EXPECT_THAT(r.steps, ElementsAre("begin"));
  EXPECT_EQ(t.world().routines().running(), 0u);

  r.start(r.waitGame(0.2));
  t.world().remove(o);
  t.frames(5);
  EXPECT_EQ(t.world().routines().running(), 0u);
}

TEST(Routines, ARoutineHidingItsOwnObjectStopsAtItsNextWait) {
  SceneTest t;
  SceneObject& o = t.make("o");
  auto& r = o.add<Runner>();
  r.start(r.hideSelf());
  t.frames(4);
  EXPECT_THAT(r.steps, ElementsAre("after hide"));
  EXPECT_EQ(t.world().routines().running(), 0u);
}

TEST(Routines, StartOnAnInactiveObjectIsRefused) {
  SceneTest t;
  SceneObject& o = t.make("o");
  auto& r = o.add<Runner>();
  o.setActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(r.start(r.waitGame(1.0)), 0u);
  EXPECT_TRUE(t.world().log().contains("routine not started"));
}

TEST(Routines, StopAllAndStopOne) {
  SceneTest t(0.1f);
  auto& r = t.make("r").add<Runner>();
  RoutineId a = r.start(r.waitGame(0.3));
  r.start(r.waitGame(0.3));
  r.stop(a);
  t.frames(4);
  EXPECT_THAT(r.steps, ElementsAre("begin", "begin", "end"));
  r.start(r.waitGame(0.3));
  r.start(r.waitGame(0.3));
  r.stopAllRoutines();
  t.frames(4);
  // Three entries from before plus two new "begin" make five; an "end" from either routine would
  // make it more.
  EXPECT_EQ(r.steps.size(), 5u);
}

TEST(DelayedInvocation, OneCallPerRequestInGameTime) {
  SceneTest t(0.1f);
  auto& r = t.make("r").add<Runner>();
  r.invoke("Ping", 0.5f);
  r.invoke("PingWith", 0.25f, 2.5f);
  EXPECT_TRUE(r.isInvoking("Ping"));
  // After 0.3 s only the 0.25 s call is due. Ping has about 0.2 s left, which must survive the
  // hold unchanged and run out in the last three frames.
  t.frames(3);
  EXPECT_EQ(r.calls, 1);
  EXPECT_FLOAT_EQ(r.lastArg, 2.5f);
  t.world().time().hold("pause");
  t.frames(10);
  EXPECT_EQ(r.calls, 1);
  t.world().time().release("pause");
  t.frames(3);
  EXPECT_EQ(r.calls, 2);
  EXPECT_FALSE(r.isInvoking("Ping"));
}

TEST(DelayedInvocation, CancelledWhenTheObjectGoesAndRefusedForUnknownOperations) {
  SceneTest t(0.1f);
  SceneObject& o = t.make("o");
  auto& r = o.add<Runner>();
  r.invoke("Ping", 0.3f);
  t.world().remove(o);
  t.frames(5);  // nothing to call, nothing crashes

  SceneObject& o2 = t.make("o2");
  auto& r2 = o2.add<Runner>();
  r2.invoke("Nope", 0.1f);
  r2.invoke("Ping", 0.1f, 3);
  EXPECT_FALSE(r2.isInvoking("Nope"));
  EXPECT_TRUE(t.world().log().contains("has no operation \"Nope\""));
  EXPECT_TRUE(t.world().log().contains("takes none, not int"));
}
