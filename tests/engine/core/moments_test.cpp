/*
 * Checks when a component's hooks run and what the world holds between them: building, starting,
 * frames, physics steps, hiding, removal and scene changes. Many tests put a Recorder on an
 * object, which appends entries such as a:create to a log the test owns, then advance the world
 * frame by frame and compare the log. Clearing the log between steps confines a comparison to the
 * step just taken. Where physics steps would clutter the order, the filters below take them out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::Recorder;
using dm::test::SceneTest;
using ::testing::ElementsAre;

namespace {

// The colon is part of the match, so asking for `activate` would not also drop `child:deactivate`.
std::vector<std::string> without(const std::vector<std::string>& log, const std::string& moment) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (!l.ends_with(":" + moment)) out.push_back(l);
  return out;
}

std::vector<std::string> only(const std::vector<std::string>& log, const std::string& moment) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.ends_with(":" + moment)) out.push_back(l);
  return out;
}

}  // namespace

TEST(Moments, RunInFrameOrderAcrossObjectsInCreationOrder) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  {
    // Create and activate have run by the time this scope closes, with no frame needed; start
    // waits for the first frame.
    World::Batch batch(t.world());
    t.make("a").add<Recorder>(log, "a");
    t.make("b").add<Recorder>(log, "b");
  }
  EXPECT_THAT(log, ElementsAre("a:create", "a:activate", "b:create", "b:activate"));
  log.clear();
  t.frames(1);  // 1/60 s: no physics step yet (0.02 s)
  EXPECT_THAT(log, ElementsAre("a:start", "b:start", "a:frame", "b:frame"));
  log.clear();
  t.frames(1);  // the accumulated 1/30 s holds one physics step, which runs before the frame hooks
  EXPECT_THAT(log, ElementsAre("a:physics", "b:physics", "a:frame", "b:frame"));
}

TEST(Moments, FieldsSetInsideABatchAreSeenByCreate) {
  struct Probe : Component {
    DM_COMPONENT(Probe)
   public:
    int value = 0;
    // Tells three outcomes apart: -1 if the hook never ran, 0 if it ran before the field was set,
    // 7 if it waited for the batch to close.
    int seenAtCreate = -1;
    void onCreate() override { seenAtCreate = value; }
  };
  SceneTest t;
  Probe* p;
  {
    World::Batch batch(t.world());
    p = &t.make("p").add<Probe>();
    p->value = 7;
  }
  EXPECT_EQ(p->seenAtCreate, 7);
}

TEST(Moments, FrameHooksRunAtTimeScaleZeroButPhysicsDoesNot) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  t.make("a").add<Recorder>(log, "a");
  t.world().time().hold("pause");
  t.frames(10);
  EXPECT_EQ(only(log, "frame").size(), 10u);
  EXPECT_TRUE(only(log, "physics").empty());
}

TEST(Moments, TimeScaleChangesHowManyPhysicsStepsRunNotTheirSize) {
  std::vector<std::string> log;
  SceneTest t(0.02f);
  t.make("a").add<Recorder>(log, "a");
  // Ten frames of 0.02 s at half speed make 0.1 s, which holds 0.1 / 0.02 = 5 steps; at full speed
  // there would be ten.
  t.world().time().setRunning(0.5f);
  t.frames(10);  // 0.1 s of game time
  EXPECT_EQ(only(log, "physics").size(), 5u);
  EXPECT_FLOAT_EQ(t.world().clock().physicsStepTime(), 0.02f);
}

TEST(Moments, HidingAndShowingASubtree) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  SceneObject& parent = t.make("parent");
  SceneObject& child = t.make("child", &parent);
  child.add<Recorder>(log, "child");
  t.frames(1);
  log.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  t.frames(1);
  EXPECT_THAT(log, ElementsAre("child:deactivate"));
  log.clear();
  parent.setActive(true);
  t.frames(1);
  // The third frame of 1/60 s brings the total to 0.05 s and with it the second 0.02 s step, so a
  // physics entry is due here and is filtered out.
  EXPECT_THAT(without(log, "physics"), ElementsAre("child:activate", "child:frame"));  // started once only
}

TEST(Moments, ObjectBuiltHiddenIsCreatedOnFirstShow) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  SceneObject& o = t.make("o");
  // Hidden before the component is added, so even create is put off. Hiding an object later only
  // deactivates it.
  o.setActive(false);
  o.add<Recorder>(log, "o");
  t.frames(2);
  EXPECT_TRUE(log.empty());
  o.setActive(true);
  t.frames(1);
  EXPECT_THAT(without(log, "physics"), ElementsAre("o:create", "o:activate", "o:start", "o:frame"));
}

TEST(Moments, RemovalHappensAtTheFrameEndAndRefsGoEmpty) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  SceneObject& parent = t.make("parent");
  SceneObject& child = t.make("child", &parent);
  auto& rec = child.add<Recorder>(log, "child");
  Ref<Recorder> ref(rec);
  ObjectRef childRef(child);
  t.frames(1);
  log.clear();
  t.world().remove(parent);
  EXPECT_TRUE(ref);  // still there until the frame ends
  t.frames(1);
  // Removing the parent takes the child along. The child still gets its frame hook, then is
  // deactivated before it is removed.
  EXPECT_THAT(without(log, "physics"), ElementsAre("child:frame", "child:deactivate", "child:remove"));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(t.world().findAny("child"), nullptr);
}

TEST(Moments, RemovalAfterGameSecondsWaitsWhilePaused) {
  SceneTest t(0.1f);
  SceneObject& o = t.make("o");
  ObjectRef ref(o);
  // Counted in game time: ten frames of 0.1 s give 1.0 of the 1.5 s, twenty held frames add
  // nothing, and the last five make up the remaining 0.5 s.
  t.world().remove(o, 1.5f);
  t.frames(10);
  EXPECT_TRUE(ref);
  t.world().time().hold("pause");
  t.frames(20);
  EXPECT_TRUE(ref);
  t.world().time().release("pause");
  t.frames(5);
  EXPECT_FALSE(ref);
}

TEST(Moments, SurvivorsOfASceneChange) {
  std::vector<std::string> log;  // outlives the world, whose teardown still records
  SceneTest t;
  t.world().scenes().add("One", [&](World& w) { w.create("from-one").add<Recorder>(log, "one"); });
  t.world().scenes().add("Two", [&](World& w) { w.create("from-two").add<Recorder>(log, "two"); });
  ASSERT_TRUE(t.world().loadSceneNow("One"));
  SceneObject& kept = t.make("kept");
  kept.keepAcrossScenes();
  SceneObject& keptChild = t.make("kept-child", &kept);
  // Half a second of scene time, so the zero checked at the end can only come from a reset.
  t.frames(30);
  EXPECT_GT(t.world().clock().sceneTime, 0.4);
  log.clear();
  ASSERT_TRUE(t.world().loadScene("Two"));
  t.frames(1);
  // The old scene is gone before the new one is built. `two` has no start or frame entry because
  // it arrives after this frame's hooks.
  EXPECT_THAT(without(log, "physics"),
              ElementsAre("one:frame", "one:deactivate", "one:remove", "two:create", "two:activate"));
  EXPECT_EQ(t.world().sceneName(), "Two");
  EXPECT_EQ(t.world().findAny("from-one"), nullptr);
  EXPECT_EQ(t.world().find("kept"), &kept);
  EXPECT_EQ(t.world().find("kept-child"), &keptChild);
  EXPECT_DOUBLE_EQ(t.world().clock().sceneTime, 0.0);
}

TEST(Moments, UnknownSceneIsLoggedAndTheSceneStays) {
  SceneTest t;
  t.world().scenes().add("One", [](World& w) { w.create("x"); });
  ASSERT_TRUE(t.world().loadSceneNow("One"));
  EXPECT_FALSE(t.world().loadScene("Nowhere"));
  t.frames(1);
  EXPECT_EQ(t.world().sceneName(), "One");
  EXPECT_TRUE(t.world().log().contains("scene \"Nowhere\" is not in the build"));
}

TEST(Moments, BackgroundLoadReportsProgressAndHoldsActivation) {
  SceneTest t;
  t.world().scenes().add("Menu", [](World& w) { w.create("menu"); });
  t.world().scenes().add("Game", [](World& w) { w.create("game"); });
  ASSERT_TRUE(t.world().loadSceneNow("Menu"));
  auto load = t.world().loadSceneAsync("Game");
  load->allowActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    t.frames(1);
    progress.push_back(load->progress);
  }
  // Three frames climb by 0.3 to 0.9, and three more show it staying there while activation is
  // withheld. ElementsAre compares the floats exactly.
  EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f));
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(t.world().sceneName(), "Menu");
  load->allowActivation = true;
  t.frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(t.world().sceneName(), "Game");
  EXPECT_NE(t.world().find("game"), nullptr);
}

TEST(Moments, AnImmediateSceneLoadFromInsideAFrameWaitsForTheFrameEnd) {
  struct Loader : Component {
    DM_COMPONENT(Loader)
   public:
    int framesSeen = 0;
    void onFrame() override {
      ++framesSeen;
      world().loadSceneNow("Two");
    }
  };
  struct After : Component {
    DM_COMPONENT(After)
   public:
    void onFrame() override { ++*ran; }
    // Set by the scene's builder before a frame runs, since onFrame dereferences it. The counter
    // lives in the test because the component is gone when it is checked.
    int* ran = nullptr;
  };
  SceneTest t;
  int afterRan = 0;
  t.world().scenes().add("One", [&](World& w) {
    w.create("loader").add<Loader>();
    w.create("after").add<After>().ran = &afterRan;  // iterated after the loader in the same frame
  });
  t.world().scenes().add("Two", [](World& w) { w.create("two"); });
  ASSERT_TRUE(t.world().loadSceneNow("One"));
  t.frames(1);
  EXPECT_EQ(afterRan, 1);  // still alive for the rest of the frame
  EXPECT_EQ(t.world().sceneName(), "Two");
  EXPECT_NE(t.world().find("two"), nullptr);
}
