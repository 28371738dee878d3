// Where UI boxes land for different screen shapes, and what a press at a point reaches: the
// topmost target, a full-screen backdrop blocking what lies under it, pictures that let
// presses through, hidden and removed objects taking none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"
#include "tests/support/scene_test.h"
#include "tests/support/ui_boxes.h"

namespace dm {
namespace {

using test::fullScreenPicture;
using test::placeBox;

TEST(UiLayout, TheReferenceLayoutFitsTallAndWideScreensAndKeepsItsCornerBoxesInside) {
  test::SceneTest scene;
  World& w = scene.world();
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  // Like the HUD's cash readout: hung from the top-right corner, well in from the edge.
  placeBox(w.create("Cash", &canvas), {1.0f, 0.0f}, {1.0f, 0.0f}, {200.0f, 40.0f}, {-700.0f, 30.0f});
  auto& c = placeBox(w.create("Corner", &canvas), {1.0f, 1.0f}, {1.0f, 1.0f}, {72.0f, 72.0f});
  c.pivot = {1.0f, 1.0f};
  // A dialog's backdrop: stretched over the whole screen whatever its shape.
  fullScreenPicture(w, "Backdrop", &canvas);

  struct Case {
    int width, height;
    float scale;  // screen pixels per reference pixel
  };
  const Case cases[] = {
      {1280, 720, 1.0f},             // the reference screen headless runs use
      {1920, 720, 1.0f},             // wide: the height decides
      {600, 800, 600.0f / 1280.0f},  // a phone held upright: the width decides
      {2560, 1440, 2.0f},
      {320, 180, 0.25f},
  };
  UiLayout layout;
  for (const Case& k : cases) {
    layout.build(w, {static_cast<float>(k.width), static_cast<float>(k.height)});
    ASSERT_EQ(layout.boxes().size(), 4u);
    const UiBox& box = layout.boxes()[1];
    const float W = static_cast<float>(k.width), H = static_cast<float>(k.height);
    EXPECT_FLOAT_EQ(box.scale, k.scale) << k.width << "x" << k.height;
    EXPECT_GE(box.box.x, 0.0f) << k.width << "x" << k.height << ": the box runs off the left";
    EXPECT_LE(box.box.x + box.box.z, W) << k.width << "x" << k.height;
    EXPECT_NEAR(box.box.x + box.box.z * 0.5f, W - 700.0f * k.scale, 0.01f) << "kept its gap to the right edge";
    EXPECT_NEAR(box.box.y + box.box.w * 0.5f, 30.0f * k.scale, 0.01f) << "kept its gap to the top edge";
    const glm::vec4 b = layout.boxes()[2].box;
    EXPECT_NEAR(b.x + b.z, W, 0.01f) << "the corner box left the corner";
    EXPECT_NEAR(b.y + b.w, H, 0.01f);
    EXPECT_NEAR(b.z, 72.0f * k.scale, 0.01f);
    const glm::vec4 whole = layout.boxes()[3].box;
    EXPECT_NEAR(whole.z, W, 0.01f);
    EXPECT_NEAR(whole.w, H, 0.01f);
  }
}

// A start button in the middle of the screen, a full-screen dim drawn over it and a pause
// button in the top-right corner drawn over that.
struct PressScene {
  PressScene() {
    World& w = scene.world();
    World::Batch batch(w);
    SceneObject& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& panel = w.create("Panel", &canvas);  // lays out as the whole screen, takes nothing
    SceneObject& startObject = w.create("Start", &panel);
    placeBox(startObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, 60.0f});
    startObject.add<Image>();
    start = &startObject.add<Button>();
    dim = &fullScreenPicture(w, "Dim", &canvas);
    SceneObject& pauseObject = w.create("Pause", &canvas);
    placeBox(pauseObject, {1.0f, 0.0f}, {1.0f, 0.0f}, {64.0f, 64.0f}, {-50.0f, 40.0f});
    pause = &pauseObject.add<Button>();
  }

  std::string pressed(glm::vec2 at) {
    layout.build(scene.world(), kReferenceScreen);
    UiTarget hit;
    if (!layout.pressAt(at, hit)) return "nothing";
    return hit.object->name() + (hit.button ? " (button)" : hit.slider ? " (slider)" : " (picture)");
  }

  // A strip down the right edge, drawn over everything.
  SceneObject& strip(float width) {
    SceneObject& o = scene.world().create("Strip", scene.world().find("Canvas"));
    placeBox(o, {1.0f, 0.0f}, {1.0f, 1.0f}, {width, 0.0f}).pivot = {1.0f, 0.5f};
    o.add<Image>();
    return o;
  }

  test::SceneTest scene;
  UiLayout layout;
  Button* start = nullptr;
  Button* pause = nullptr;
  Image* dim = nullptr;
};

TEST(UiPress, TheTopmostTargetTakesThePressAndAFullScreenBackdropIsModal) {
  const glm::vec2 middle{640.0f, 360.0f}, corner{1230.0f, 40.0f}, empty{100.0f, 600.0f};
  struct Case {
    const char* what;
    std::function<void(PressScene&)> change;
    const char* atMiddle;
    const char* atCorner;
    const char* atEmpty;
    bool modal;
  };
  const Case cases[] = {
      {"the dim covers the start button", [](PressScene&) {}, "Dim (picture)", "Pause (button)", "Dim (picture)",
       true},
      {"a dim that lets presses through", [](PressScene& t) { t.dim->raycastTarget = false; }, "Start (button)",
       "Pause (button)", "nothing", false},
      {"a disabled picture takes nothing", [](PressScene& t) { t.dim->setEnabled(false); }, "Start (button)",
       "Pause (button)", "nothing", false},
      {"the dim over the left half only: a panel, not a backdrop",
       [](PressScene& t) { t.dim->object().get<UiRect>()->anchorMax = {0.5f, 1.0f}; }, "Start (button)",
       "Pause (button)", "Dim (picture)", false},
      {"the dim hidden, and the start button's parent too",
       [](PressScene& t) {
         t.dim->object().setActive(false);
         t.start->object().parent()->setActive(false);
       },
       "nothing", "Pause (button)", "nothing", false},
      {"a slider on the pause button's object: the button is pressed",
       [](PressScene& t) { t.pause->object().add<Slider>(); }, "Dim (picture)", "Pause (button)", "Dim (picture)",
       true},
  };
  for (const Case& c : cases) {
    PressScene t;
    c.change(t);
    EXPECT_EQ(t.pressed(middle), c.atMiddle) << c.what;
    EXPECT_EQ(t.pressed(corner), c.atCorner) << c.what;
    EXPECT_EQ(t.pressed(empty), c.atEmpty) << c.what;
    EXPECT_EQ(t.layout.modalShown(), c.modal) << c.what;
  }
}

TEST(UiPress, AHigherCanvasLiesOnTopWhicheverWasMadeFirst) {
  PressScene t;
  World& w = t.scene.world();
  SceneObject& low = w.create("Backdrop Canvas");
  low.add<Canvas>().sortOrder = -1;  // made last, drawn first
  fullScreenPicture(w, "Under", &low);
  t.dim->raycastTarget = false;
  EXPECT_EQ(t.pressed({640.0f, 360.0f}), "Start (button)");
  EXPECT_EQ(t.pressed({100.0f, 600.0f}), "Under (picture)");
}

TEST(UiPress, WhatIsRemovedOrHiddenAfterTheLayoutTakesNoPress) {
  PressScene t;
  t.dim->raycastTarget = false;
  t.layout.build(t.scene.world(), kReferenceScreen);
  // The window presses against the layout it drew last frame; the world changed since.
  t.pause->object().setActive(false);
  t.scene.world().remove(t.start->object());
  t.scene.frames(1);
  UiTarget hit;
  EXPECT_FALSE(t.layout.pressAt({640.0f, 360.0f}, hit)) << "a removed button took a press";
  EXPECT_FALSE(t.layout.pressAt({1230.0f, 40.0f}, hit)) << "a hidden button took a press";
}

TEST(UiPress, ReachSaysWhatStandsBetweenAFingerAndAButton) {
  using Why = UiReach::Why;
  struct Case {
    const char* what;
    std::function<void(PressScene&)> change;
    Button* PressScene::*button;
    Why why;
    const char* by;
  };
  const Case cases[] = {
      {"under the dim", [](PressScene&) {}, &PressScene::start, Why::Covered, "Dim"},
      {"over the dim", [](PressScene&) {}, &PressScene::pause, Why::Reached, nullptr},
      {"the dim lets it through", [](PressScene& t) { t.dim->raycastTarget = false; }, &PressScene::start,
       Why::Reached, nullptr},
      {"its parent hidden", [](PressScene& t) { t.start->object().parent()->setActive(false); },
       &PressScene::start, Why::Hidden, "Panel"},
      {"itself hidden", [](PressScene& t) { t.pause->object().setActive(false); }, &PressScene::pause,
       Why::Hidden, "Pause"},
      {"switched off", [](PressScene& t) { t.pause->setEnabled(false); }, &PressScene::pause, Why::Disabled,
       "Pause"},
      {"not interactable", [](PressScene& t) { t.pause->interactable = false; }, &PressScene::pause,
       Why::NotInteractable, "Pause"},
      {"moved off the screen",
       [](PressScene& t) { t.pause->object().get<UiRect>()->offset = {200.0f, 40.0f}; }, &PressScene::pause,
       Why::OffScreen, "Pause"},
      // Half off the right edge: the finger goes to the middle of the half that shows, so a
      // strip over that half covers it and a narrower one beside the middle does not.
      {"half off the screen, its shown half under a strip",
       [](PressScene& t) {
         t.pause->object().get<UiRect>()->offset = {0.0f, 40.0f};
         t.strip(20.0f);
       },
       &PressScene::pause, Why::Covered, "Strip"},
      {"half off the screen, a strip beside its shown middle",
       [](PressScene& t) {
         t.pause->object().get<UiRect>()->offset = {0.0f, 40.0f};
         t.strip(10.0f);
       },
       &PressScene::pause, Why::Reached, nullptr},
  };
  for (const Case& c : cases) {
    PressScene t;
    c.change(t);
    t.layout.build(t.scene.world(), kReferenceScreen);
    const UiReach reach = t.layout.reach(*(t.*c.button));
    EXPECT_EQ(reach.why, c.why) << c.what;
    EXPECT_EQ(reach.by ? reach.by->name() : "", c.by ? c.by : "") << c.what;
  }
  PressScene t;
  Button& loose = t.scene.world().create("Loose").add<Button>();  // on no canvas
  t.layout.build(t.scene.world(), kReferenceScreen);
  EXPECT_EQ(t.layout.reach(loose).why, Why::OffCanvas);
}

TEST(UiLayout, ASliderPressSetsTheValueUnderThePointAlongItsTrack) {
  test::SceneTest scene;
  Slider& slider = scene.world().create("Volume").add<Slider>();
  slider.minValue = 10.0f;
  slider.maxValue = 20.0f;
  const glm::vec4 track{100.0f, 0.0f, 200.0f, 20.0f};
  struct Case {
    float x, value;
  };
  const Case cases[] = {{150.0f, 12.5f}, {100.0f, 10.0f}, {400.0f, 20.0f}, {0.0f, 10.0f}, {300.0f, 20.0f}};
  for (const Case& c : cases) {
    dragSlider(slider, track, {c.x, 5.0f});
    EXPECT_FLOAT_EQ(slider.value(), c.value) << "at x = " << c.x;
  }
}

}  // namespace
}  // namespace dm
