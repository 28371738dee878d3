#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;
using ::testing::ElementsAre;

namespace {

std::vector<std::string>* gOrder = nullptr;

struct Sentinel : Component {
  DM_COMPONENT(Sentinel)
 public:
  static void reflect(TypeBuilder<Sentinel>& t) { t.op("Due", &Sentinel::Due); }
  void Due() { gOrder->push_back("delayed call"); }
  void onStart() override {
    gOrder->push_back("start");
    start(afterFrame());
    invoke("Due", 0.0f);
  }
  void onPhysicsStep() override { gOrder->push_back("physics step"); }
  void onFrame() override { gOrder->push_back("frame hook"); }
  void onRemove() override { gOrder->push_back("removal"); }
  Routine afterFrame() {
    co_await nextFrame();
    gOrder->push_back("routine");
    world().remove(object());
  }
};

struct Reader : Component {
  DM_COMPONENT(Reader)
 public:
  void onFrame() override {
    gOrder->push_back(world().controls().held("Fire1") ? "input seen" : "no input");
  }
};

}  // namespace

// The order every frame follows, written down at the top of engine/core/world.h.
TEST(FrameOrder, InputStartPhysicsFrameRoutinesDelayedRemovalsSceneChange) {
  std::vector<std::string> order;
  gOrder = &order;
  SceneTest t(0.02f);  // one physics step a frame
  t.world().scenes().add("Next", [&](World&) { order.push_back("scene change"); });
  t.make("reader").add<Reader>();
  t.frames(1);
  order.clear();
  t.make("s").add<Sentinel>();
  t.world().controls().hold("Fire1");
  t.frames(1);
  // The routine waits for the next frame; the delayed call with no delay is due this frame.
  EXPECT_THAT(order, ElementsAre("start", "physics step", "input seen", "frame hook", "delayed call"));
  order.clear();
  t.world().loadScene("Next");
  t.frames(1);
  EXPECT_THAT(order, ElementsAre("physics step", "input seen", "frame hook", "routine", "removal", "scene change"));
  gOrder = nullptr;
}
