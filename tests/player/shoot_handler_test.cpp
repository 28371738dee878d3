// Tap-to-hit testing: one log line a press, whatever the frame's physics steps, and the back key
// leaving for the first scene only outside a mission.
#include <sstream>

#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/media/ui.h"

#include "engine/media/camera.h"
#include "player/camera_shake.h"
#include "player/shoot_handler.h"
#include "tests/support/ui_boxes.h"
#include "tests/support/zombie_scene.h"
#include "zombies/gore/region_handlers.h"

namespace dm::test {
namespace {

TEST(ShootHandler, ActsOnAPressOnceWhateverTheFramesPhysicsSteps) {
  struct Case {
    const char* name;
    float frameTime;  // against the 0.02 s physics step: none, one or several a frame
  };
  for (const Case c : {Case{"no physics step", 0.005f}, Case{"one", 0.02f}, Case{"three", 0.06f}}) {
    SCOPED_TRACE(c.name);
    SceneTest s(c.frameTime);
    World& w = s.world();
    SceneObject& eye = s.make("MainCamera");
    eye.add<Camera>();
    SceneObject& crate = s.make("Crate");
    crate.setPosition({0.0f, 0.0f, -10.0f});
    crate.add<BoxCollider>();
    auto& handler = s.make("Tester").add<ShootHandler>();
    s.frames(1);
    handler.pointerPressed({0.5f, 0.5f});
    s.frames(4);
    EXPECT_EQ(w.log().count("You selected the Crate"), 1u);
    handler.pointerPressed({0.0f, 0.0f});  // the corner: nothing there
    s.frames(2);
    EXPECT_EQ(w.log().count("You selected the"), 1u);
  }
}

TEST(ShootHandler, APressOnNoButtonReachesItAndOneOnAButtonDoesNot) {
  SceneTest s;
  World& w = s.world();
  int clicks = 0;
  {
    World::Batch batch(w);
    s.make("MainCamera").add<Camera>();
    SceneObject& wall = s.make("Wall");  // fills the view ahead
    wall.setPosition({0.0f, 0.0f, -10.0f});
    wall.add<BoxCollider>().size = {200.0f, 200.0f, 1.0f};
    SceneObject& canvas = s.make("Canvas");
    canvas.add<Canvas>();
    SceneObject& start = s.make("Start", &canvas);
    placeBox(start, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, 60.0f});
    start.add<Image>();
    start.add<Button>().onClick.add([&clicks] { ++clicks; });
    s.make("Tester").add<ShootHandler>();
  }
  s.frames(1);
  std::ostringstream out;
  Console console(w, out);
  struct Case {
    const char* line;
    int clicks;     // the button's presses so far
    std::size_t selected;  // the handler's log lines so far
  };
  const Case cases[] = {
      {"click 640 360", 1, 0},  // on the button: the game under it hears nothing
      {"click 100 600", 1, 1},  // bare screen: the handler casts through it
      {"click 640 360", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(console.execute(c.line).ok);
    s.frames(2);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(w.log().count("You selected the Wall"), c.selected);
  }
}

TEST(ShootHandler, ATappedGoreRegionCountsTheHit) {
  SceneTest s;
  s.make("MainCamera").add<Camera>();
  SceneObject& torso = s.make("Torso");
  torso.setPosition({0.0f, 0.0f, -5.0f});
  torso.add<BoxCollider>();
  auto& region = torso.add<BodyHandler>();
  auto& handler = s.make("Tester").add<ShootHandler>();
  s.frames(1);
  handler.pointerPressed({0.5f, 0.5f});
  s.frames(2);
  EXPECT_EQ(region.health, 4);
}

// Listens for the camera's "dorecoil" kicks.
class Kicks : public Component {
  DM_COMPONENT(Kicks)
 public:
  float sum = 0.0f, biggest = 0.0f;
  int count = 0;
  void dorecoil(float a) {
    sum += a;
    biggest = std::max(biggest, std::abs(a));
    ++count;
  }
  static void reflect(TypeBuilder<Kicks>& t) { t.message("dorecoil", &Kicks::dorecoil); }
};

TEST(CameraShake, APlayerNearbyIsShakenHarderTheCloserAndTheAimEndsWhereItWas) {
  float previous = 1e9f;
  for (float distance : {2.0f, 8.0f, 20.0f}) {
    SCOPED_TRACE(distance);
    ZombieScene s;
    auto& kicks = s.make("Camera", s.player).add<Kicks>();
    s.frames(1);
    SceneObject& boom = s.make("Boom");
    boom.setPosition(s.player->position() + glm::vec3(distance, 0.0f, 0.0f));
    boom.add<CameraShake>();
    s.frames(20);
    EXPECT_NEAR(kicks.sum, 0.0f, 1e-4f);
    if (distance >= 15.0f) {
      EXPECT_EQ(kicks.count, 0);
    } else {
      EXPECT_GT(kicks.count, 0);
      EXPECT_LT(kicks.biggest, previous);
      previous = kicks.biggest;
    }
  }
}

}  // namespace
}  // namespace dm::test
