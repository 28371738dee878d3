// The window's devices reach the game: clicks and taps press buttons, keys feed the controls,
// losing focus pauses. Events are pushed as SDL would deliver them, under the offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/settings.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/desktop/touch_overlay.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "player/shoot_handler.h"
#include "tests/desktop/gl_probe.h"
#include "tests/support/scene_test.h"
#include "tests/support/ui_boxes.h"

namespace dm {
namespace {

// Runs the real window loop over a small world: a camera and a canvas with one centred button. A
// test hands run() a callback, which pushes SDL events before chosen frames and reads the outcome
// in a later one, since an event is handled by the frame that follows the push.
class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver has to be chosen before SDL starts its video part, so this comes ahead of the
    // context probe below.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!glContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    World& w = scene.world();
    World::Batch batch(w);
    w.create("Main Camera").add<Camera>();
    SceneObject& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& start = w.create("StartButton", &canvas);
    auto& rect = start.add<UiRect>();
    rect.size = {200.0f, 60.0f};  // centred: on a 320 x 180 window, 89 x 27 pixels round (160, 90)
    start.add<Image>();
    button = &start.add<Button>();
    button->onClick.add([this] { ++clicks; });
  }

  // Runs `frames` frames, calling `at(frame)` before each.
  void run(int frames, std::function<void(int)> at, bool touchControls = false) {
    desktop::WindowOptions options;
    // The run's length is set through the screenshot options, so it ends by itself after the given
    // frames; the picture lands in the test's temporary folder.
    options.screenshotFile = (dir.path() / "shot.png").string();
    options.screenshotFrames = frames;
    // A quarter of the 1280 x 720 reference layout, so one reference unit is 0.25 pixels. The
    // pixel positions in the tests rest on this size.
    options.width = 320;
    options.height = 180;
    options.touchControls = touchControls;
    options.beforeFrame = std::move(at);
    options.dataDir = dataDir;
    std::ostringstream out;
    Console console(scene.world(), out);
    // An ASSERT leaves only this helper, not the test that called it, so the caller's own checks
    // still run after a failure here.
    ASSERT_EQ(desktop::run(scene.world(), console, options), 0);
  }

  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // The state is derived from the event type so that the two agree, whichever of them the
    // receiver looks at.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 1;
    SDL_PushEvent(&e);
  }
  // SDL gives finger positions as fractions of the window, not pixels: (0.5, 0.5) is pixel (160,
  // 90) here. Down and up share one finger id, so they belong to the same touch.
  static void finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    // Only the scancode is filled in, the key's physical place; the layout-dependent key symbol
    // stays zero.
    e.key.keysym.scancode = sc;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  static void window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }

  // A picture over the whole canvas, drawn after (so over) the start button.
  // A solid wall that fills the view ahead of the camera, for clicks that land on the world.
  SceneObject& wallAhead() {
    // The wall reaches 100 units to each side of its centre and its near face is at z = -9.5, so
    // clicks close to the window's corner, such as (20, 20), still meet it.
    World& w = scene.world();
    w.subsystem<PhysicsWorld>();
    SceneObject& wall = w.create("Wall");
    wall.setPosition({0.0f, 0.0f, -10.0f});
    wall.add<BoxCollider>().size = {200.0f, 200.0f, 1.0f};
    return wall;
  }
  // Needs the canvas made in SetUp. The reference is returned so that a test can switch off the
  // picture's raycastTarget, hide its object or resize it during a run.
  Image& backdrop() {
    World& w = scene.world();
    World::Batch batch(w);
    Image& image = test::fullScreenPicture(w, "Backdrop", w.find("Canvas"));
    // Partly transparent on purpose of the scene: the button shows through, yet the picture still
    // takes the presses.
    image.color = {0.0f, 0.0f, 0.0f, 0.6f};
    return image;
  }

  // Members are destroyed in reverse order of declaration, so this has to stay above the scene
  // whose recorders write into it.
  std::vector<std::string> moments;  // what recorders in the world saw; outlives the world
  test::SceneTest scene;
  test::TempDir dir;
  // Points into the scene, which owns the button; set in SetUp.
  Button* button = nullptr;
  int clicks = 0;
  std::filesystem::path dataDir;  // where settings.toml lives; empty: no file
};

TEST_F(WindowInputTest, AClickOnAButtonPressesItAndOneThatSlidesOffDoesNot) {
  run(8, [](int frame) {
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    // Five pixels from where it went down but still on the button, so press and release need not
    // be at the same point.
    if (frame == 3) mouse(SDL_MOUSEBUTTONUP, 165, 92);
    if (frame == 4) mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    if (frame == 5) mouse(SDL_MOUSEBUTTONUP, 300, 10);  // let go away from the button
    if (frame == 6) mouse(SDL_MOUSEBUTTONDOWN, 20, 170);  // not on any button
    if (frame == 7) mouse(SDL_MOUSEBUTTONUP, 20, 170);
  });
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, ATapOnAButtonPressesItAndAHiddenButtonTakesNoTaps) {
  run(8, [this](int frame) {
    if (frame == 2) finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    if (frame == 3) finger(SDL_FINGERUP, 0.5f, 0.5f);
    // Hidden two frames before the second tap, so the tap meets a frame that was already laid out
    // without the button.
    if (frame == 4) button->object().setActive(false);
    if (frame == 6) finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    if (frame == 7) finger(SDL_FINGERUP, 0.5f, 0.5f);
  });
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, APictureOverAButtonTakesItsClicksUnlessItLetsThemThrough) {
  Image& dim = backdrop();
  // A text over the button blocks nothing: only pictures do.
  SceneObject& caption = scene.world().create("Caption", scene.world().find("Canvas"));
  caption.add<UiRect>().size = {400.0f, 200.0f};
  caption.add<Text>().text = "PRESS START";
  // Starts at a value no count can have, so a run that stops before frame 4 fails the check for
  // zero.
  int clicksWhileCovered = -1;
  run(9, [&](int frame) {
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    if (frame == 3) mouse(SDL_MOUSEBUTTONUP, 160, 90);
    if (frame == 4) {
      clicksWhileCovered = clicks;
      dim.raycastTarget = false;  // decoration: presses go through to the button
    }
    if (frame == 6) mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    if (frame == 7) mouse(SDL_MOUSEBUTTONUP, 160, 90);
  });
  EXPECT_EQ(clicksWhileCovered, 0) << "the button under the backdrop was pressed";
  EXPECT_EQ(clicks, 1) << "a picture that is no raycast target must let the click through";
}

TEST_F(WindowInputTest, ASliderFollowsThePointerThatWentDownOnIt) {
  SceneObject& bar = scene.world().create("Volume", scene.world().find("Canvas"));
  // 400 x 40 reference pixels at the bottom: on a 320 x 180 window, x 110 to 210, y 165 to 175.
  test::placeBox(bar, {0.5f, 1.0f}, {0.5f, 1.0f}, {400.0f, 40.0f}, {0.0f, -40.0f});
  Slider& volume = bar.add<Slider>();
  float onPress = -1.0f;
  run(8, [&](int frame) {
    // The bar starts at x = 110 and is 100 pixels wide, so 185 is (185 - 110) / 100 = 0.75 of the
    // way along.
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 185, 170);
    if (frame == 4) {
      // Read before the motion is pushed, so it shows what the press alone did.
      onPress = volume.value();
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 300;  // past the right end
      // Also well above the bar, whose top is at 165: the drag is held by the slider although the
      // pointer has left it in both directions, and the value stops at 1.
      e.motion.y = 120;
      SDL_PushEvent(&e);
    }
    if (frame == 6) mouse(SDL_MOUSEBUTTONUP, 300, 120);
  });
  EXPECT_FLOAT_EQ(onPress, 0.75f);
  EXPECT_FLOAT_EQ(volume.value(), 1.0f) << "the slider let go of the pointer dragged past its end";
  EXPECT_EQ(clicks, 0);
}

// The same click is made twice at the same point, with the backdrop as the one difference, so the
// second proves that the first could have reached the wall.
TEST_F(WindowInputTest, AClickOnABlockingPictureNeverReachesTheWorld) {
  {
    World::Batch batch(scene.world());
    wallAhead().add<test::Recorder>(moments, "wall");
  }
  Image& dim = backdrop();
  auto taps = [&] { return std::count(moments.begin(), moments.end(), "wall:tap"); };
  long tapsWhileCovered = -1;
  run(10, [&](int frame) {
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 20, 20);  // off the button, on the backdrop
    if (frame == 3) mouse(SDL_MOUSEBUTTONUP, 20, 20);
    if (frame == 5) {
      tapsWhileCovered = taps();
      dim.object().setActive(false);
    }
    if (frame == 7) mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
    if (frame == 8) mouse(SDL_MOUSEBUTTONUP, 20, 20);
  });
  EXPECT_EQ(tapsWhileCovered, 0) << "a click on the dialog's backdrop tapped the world";
  EXPECT_EQ(taps(), 1) << "with the backdrop gone the same click taps the world";
}

TEST_F(WindowInputTest, AClickOnTheGameReachesTheTapToHitHandlerAndOneOnAButtonDoesNot) {
  World& w = scene.world();
  {
    World::Batch batch(w);
    wallAhead();
    w.create("Tester").add<ShootHandler>();
  }
  // An unsigned count has no -1, so 99 marks a value that was not read yet.
  std::size_t selectedAfterButton = 99;
  run(10, [&](int frame) {
    // The wall also lies behind the button, so a press that leaked through would be logged as a
    // selection.
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 160, 90);  // the start button
    if (frame == 3) mouse(SDL_MOUSEBUTTONUP, 160, 90);
    if (frame == 5) selectedAfterButton = w.log().count("You selected the Wall");
    if (frame == 6) mouse(SDL_MOUSEBUTTONDOWN, 20, 170);  // bare screen
    if (frame == 7) mouse(SDL_MOUSEBUTTONUP, 20, 170);
  });
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(selectedAfterButton, 0u) << "a press on a button reached the world";
  EXPECT_EQ(w.log().count("You selected the Wall"), 1u);
}

TEST_F(WindowInputTest, TheClickThatTakesTheMouseAlsoHoldsItsButton) {
  // The pointer is free after a dialog's button: the next press on the game takes the mouse for
  // looking and is the fire button's press as well, held until it is let go.
  {
    World::Batch batch(scene.world());
    wallAhead();
  }
  bool heldOnFirstPress = false, heldAfterLettingGo = true, heldOnSecondPress = false;
  run(12, [&](int frame) {
    const Controls& c = scene.world().controls();
    if (frame == 2) mouse(SDL_MOUSEBUTTONDOWN, 20, 170);
    if (frame == 5) {
      heldOnFirstPress = c.held("Fire1");
      mouse(SDL_MOUSEBUTTONUP, 20, 170);
    }
    if (frame == 7) {
      heldAfterLettingGo = c.held("Fire1");
      mouse(SDL_MOUSEBUTTONDOWN, 20, 170);
    }
    if (frame == 9) heldOnSecondPress = c.held("Fire1");
  });
  EXPECT_TRUE(heldOnFirstPress) << "the press that took the mouse fired nothing";
  EXPECT_FALSE(heldAfterLettingGo);
  EXPECT_TRUE(heldOnSecondPress);
  EXPECT_EQ(clicks, 0);
}

TEST_F(WindowInputTest, TheTouchControlsGiveWayToAFullScreenBackdrop) {
  // A second overlay, used just to ask where the fire button sits. It must be given the window's
  // size, or the finger would miss the real one.
  desktop::TouchOverlay layout;
  layout.resize(320, 180);
  const glm::vec2 fire = layout.buttonCentre(0) / glm::vec2(320.0f, 180.0f);
  Image& dim = backdrop();
  // Each starts as the opposite of what is expected, so a check that was not reached cannot pass.
  bool heldUnderBackdrop = true, heldBesidePanel = false;
  run(12, [&](int frame) {
    const Controls& c = scene.world().controls();
    if (frame == 2) finger(SDL_FINGERDOWN, fire.x, fire.y);
    if (frame == 5) {
      heldUnderBackdrop = c.held("Fire1");
      finger(SDL_FINGERUP, fire.x, fire.y);
      // A panel over the left half only: a dialog box, not a backdrop; the controls stay.
      auto* rect = dim.object().get<UiRect>();
      rect->anchorMax = {0.5f, 1.0f};
    }
    if (frame == 7) finger(SDL_FINGERDOWN, fire.x, fire.y);
    if (frame == 10) heldBesidePanel = c.held("Fire1");
  }, true);
  EXPECT_FALSE(heldUnderBackdrop) << "the fire button under a dialog's backdrop fired";
  EXPECT_TRUE(heldBesidePanel) << "a half-screen panel must not hide the touch controls";
}

TEST_F(WindowInputTest, KeysFeedTheNamedControlsAtTheNextFrame) {
  bool forward = false, back = false, tappedN = false;
  run(8, [&](int frame) {
    const Controls& c = scene.world().controls();
    if (frame == 1) key(SDL_KEYDOWN, SDL_SCANCODE_W);
    // The key went down before frame 1, so that frame has taken it in by the time this callback
    // runs.
    if (frame == 2) forward = c.axis("Vertical") == 1.0f;
    if (frame == 3) {
      key(SDL_KEYUP, SDL_SCANCODE_W);
      key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    }
    if (frame == 4) back = c.pressedThisFrame("Back") && c.axis("Vertical") == 0.0f;
    // Down and up between two frames: still seen as a press.
    if (frame == 5) {
      key(SDL_KEYDOWN, SDL_SCANCODE_N);
      key(SDL_KEYUP, SDL_SCANCODE_N);
    }
    if (frame == 6) tappedN = c.pressedThisFrame("N");
  });
  EXPECT_TRUE(forward);
  EXPECT_TRUE(back);
  EXPECT_TRUE(tappedN);
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// What the options screen changes reaches the window at once and the file with it; a rebinding
// takes the next key pressed, which then stands in place of the control's old key.
TEST_F(WindowInputTest, TheOptionsReachTheWindowAndTheSettingsFile) {
  // Has to be set before run(), which passes it on; with the empty default no settings file is
  // used.
  dataDir = dir.path() / "data";
  World& w = scene.world();
  float volume = -1.0f;
  bool jumpOnJ = false, jumpOnSpace = true, keyPressedReachedGame = true;
  run(12, [&](int frame) {
    const Controls& c = w.controls();
    if (frame == 1) {
      PlayerOptions next = w.settings().get();
      next.masterVolume = 0.4f;
      w.settings().change(next);
    }
    if (frame == 2) {
      volume = w.audio().masterVolume;
      // Set before the key is pushed, so that J is taken as the new binding and not as a press.
      w.settings().listenFor("Jump");
      key(SDL_KEYDOWN, SDL_SCANCODE_J);
    }
    if (frame == 3) {
      keyPressedReachedGame = c.held("Jump");
      // Let go first, so that the press at frame 5 is a new one, made under the new binding.
      key(SDL_KEYUP, SDL_SCANCODE_J);
    }
    if (frame == 5) key(SDL_KEYDOWN, SDL_SCANCODE_J);
    if (frame == 6) {
      jumpOnJ = c.held("Jump");
      key(SDL_KEYUP, SDL_SCANCODE_J);
      key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    }
    // Space is the control's old key and must have lost it to J.
    if (frame == 7) jumpOnSpace = c.held("Jump");
  });
  EXPECT_FLOAT_EQ(volume, 0.4f);
  EXPECT_FALSE(keyPressedReachedGame) << "the key given to a rebinding is not also a press in the game";
  EXPECT_TRUE(jumpOnJ);
  EXPECT_FALSE(jumpOnSpace);
  EXPECT_EQ(w.settings().keyOf("Jump"), "Key:J");
  EXPECT_TRUE(w.settings().listening().empty());
  // Read afresh from disk, so the checks below see what was written and not what the world still
  // holds. A binding is a pair of input first, control second.
  const desktop::Settings saved = desktop::loadSettings(dataDir, w.log());
  EXPECT_FLOAT_EQ(saved.masterVolume, 0.4f);
  EXPECT_NE(std::find(saved.bindings.begin(), saved.bindings.end(), std::pair<std::string, std::string>{"Key:J", "Jump"}),
            saved.bindings.end());
}

// The callback's frame number counts turns of the window loop, while frameCount counts the game's
// own frames. The loop goes on while the game is paused, which is why the callback still runs at
// frame 8 to give the focus back.
TEST_F(WindowInputTest, LosingFocusPausesTheGameAndLetsGoOfTheControls) {
  std::uint64_t before = 0, during = 0;
  bool heldWhilePaused = true;
  run(12, [&](int frame) {
    World& w = scene.world();
    if (frame == 1) key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    if (frame == 3) {
      window(SDL_WINDOWEVENT_FOCUS_LOST);
      before = w.clock().frameCount;
    }
    if (frame == 8) {
      during = w.clock().frameCount;
      window(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    // No key-up is sent for the shift key, so only the loss of focus can have released it.
    if (frame == 10) heldWhilePaused = w.controls().held("Fire2");
  });
  EXPECT_EQ(during, before) << "frames ran while the window had no focus";
  EXPECT_GT(scene.world().clock().frameCount, during);
  EXPECT_FALSE(heldWhilePaused) << "a key held when focus went must not stay held";
}

}  // namespace
}  // namespace dm
