// The input table: devices in, named controls out, through one mapping the player can rebind.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/desktop/input_map.h"
#include "engine/input/controls.h"

namespace dm::desktop {
namespace {

// Drives the input path without a window: a test sets keys, buttons or axes in DeviceState by
// hand, runs a frame, and reads the named controls back. ControlFeeder turns the devices into
// controls through the InputMap, which a test may rebind between frames. Keys and buttons stay
// down until the test lifts them, while mouse movement and the wheel last for one frame. Each
// test, and each row of the mapping table, starts from a fresh Feed with the default bindings.
struct Feed {
  InputMap map = InputMap::defaults();
  ControlFeeder feeder;
  DeviceState devices;
  Controls controls;
  LookSettings look;
  // The order matters: feed hands the device state to the controls, beginFrame makes it readable
  // as this frame's presses and releases, and clearMotion comes last so the movement has been used
  // before it is dropped.
  void frame(float seconds = 1.0f / 60.0f) {
    feeder.feed(map, devices, seconds, look, controls);
    controls.beginFrame();
    devices.clearMotion();
  }
  void key(SDL_Scancode sc, bool down) { devices.keys[sc] = down; }
};

TEST(InputMap, KeysMouseControllerAndTouchFeedTheNamedControls) {
  struct Case {
    const char* what;
    void (*press)(DeviceState&);
    const char* control;
    float axis;
    bool held;
  };
  // The axis and the held flag are separate answers. Held follows the positive side alone: S gives
  // -1 yet holds nothing, and W with S sums to 0 yet still holds. An analogue input counts as held
  // at 0.5 and not at 0.3.
  const Case cases[] = {
      {"W walks forward", [](DeviceState& d) { d.keys[SDL_SCANCODE_W] = true; }, "Vertical", 1.0f, true},
      {"S pulls back", [](DeviceState& d) { d.keys[SDL_SCANCODE_S] = true; }, "Vertical", -1.0f, false},
      {"W and S cancel on the axis", [](DeviceState& d) { d.keys[SDL_SCANCODE_W] = d.keys[SDL_SCANCODE_S] = true; }, "Vertical", 0.0f, true},
      {"A strafes left", [](DeviceState& d) { d.keys[SDL_SCANCODE_A] = true; }, "Horizontal", -1.0f, false},
      {"Shift runs", [](DeviceState& d) { d.keys[SDL_SCANCODE_LSHIFT] = true; }, "Fire2", 1.0f, true},
      {"N cycles weapons", [](DeviceState& d) { d.keys[SDL_SCANCODE_N] = true; }, "N", 1.0f, true},
      {"Escape is the back key", [](DeviceState& d) { d.keys[SDL_SCANCODE_ESCAPE] = true; }, "Back", 1.0f, true},
      {"left mouse fires", [](DeviceState& d) { d.mouseButtons[SDL_BUTTON_LEFT] = true; }, "Fire1", 1.0f, true},
      {"right trigger half way fires", [](DeviceState& d) { d.padAxes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 0.6f; }, "Fire1", 0.6f, true},
      {"light trigger only leans", [](DeviceState& d) { d.padAxes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 0.3f; }, "Aim", 0.3f, false},
      {"stick up walks forward", [](DeviceState& d) { d.padAxes[SDL_CONTROLLER_AXIS_LEFTY] = -1.0f; }, "Vertical", 1.0f, true},
      {"pad A jumps", [](DeviceState& d) { d.padButtons[SDL_CONTROLLER_BUTTON_A] = true; }, "Jump", 1.0f, true},
      {"touch stick", [](DeviceState& d) { d.touch[kTouchStickX] = 0.5f; }, "Horizontal", 0.5f, true},
      {"touch grenade button", [](DeviceState& d) { d.touch[kTouchFirstButton + 5] = 1.0f; }, "ThrowGrenade", 1.0f, true},
  };
  for (const Case& c : cases) {
    Feed f;
    c.press(f.devices);
    f.frame();
    EXPECT_FLOAT_EQ(f.controls.axis(c.control), c.axis) << c.what;
    EXPECT_EQ(f.controls.held(c.control), c.held) << c.what;
  }
}

TEST(InputMap, AKeyIsPressedOnceThenHeldThenReleased) {
  Feed f;
  f.key(SDL_SCANCODE_C, true);
  f.frame();
  EXPECT_TRUE(f.controls.pressedThisFrame("Crouch"));
  // The key is still down in the device state, so this frame sees it held with no new press.
  f.frame();
  EXPECT_FALSE(f.controls.pressedThisFrame("Crouch")) << "held is not pressed again";
  EXPECT_TRUE(f.controls.held("Crouch"));
  f.key(SDL_SCANCODE_C, false);
  f.frame();
  EXPECT_TRUE(f.controls.releasedThisFrame("Crouch"));
  EXPECT_FALSE(f.controls.held("Crouch"));
}

TEST(InputMap, AWheelNotchEitherWayPressesTheCycleKeyForOneFrame) {
  Feed f;
  // The second round shows that the first notch was let go; a control still held could not be
  // pressed anew.
  for (int notch = 0; notch < 2; ++notch) {
    f.devices.mouseWheel = 1.0f;
    f.frame();
    EXPECT_TRUE(f.controls.pressedThisFrame("N")) << "notch " << notch;
    f.frame();
    EXPECT_FALSE(f.controls.held("N")) << "notch " << notch << ": let go once the wheel stops";
  }
}

TEST(InputMap, LookFollowsMouseAndStickWithSensitivityAndInvert) {
  Feed f;
  f.devices.mouseX = 10.0f;   // pixels right
  // Screen y grows downwards and look y upwards, so -20 pixels at 0.15 degrees each turn the view
  // by +3.
  f.devices.mouseY = -20.0f;  // pixels up
  f.frame();
  EXPECT_FLOAT_EQ(f.controls.axis(kLookX), 1.5f);  // 0.15 degrees a pixel
  EXPECT_FLOAT_EQ(f.controls.axis(kLookY), 3.0f);
  f.frame();
  EXPECT_FLOAT_EQ(f.controls.axis(kLookX), 0.0f) << "no motion, no turn";

  // Sensitivity 2 with the vertical axis inverted: the same 20 pixels give 3 * 2 = 6 degrees, with
  // the sign turned.
  f.look = {2.0f, true};
  f.devices.mouseY = -20.0f;
  f.frame();
  EXPECT_FLOAT_EQ(f.controls.axis(kLookY), -6.0f);

  f.look = {1.0f, false};
  // A stick sets a turning speed, so its result grows with the length of the frame; mouse movement
  // is already a distance and is not scaled by time.
  f.devices.padAxes[SDL_CONTROLLER_AXIS_RIGHTX] = 1.0f;
  f.frame(0.1f);
  EXPECT_FLOAT_EQ(f.controls.axis(kLookX), 15.0f);  // 150 degrees a second for a tenth
}

TEST(InputMap, RebindingReplacesTheInputsOldControlAndBadNamesAreRefused) {
  Feed f;
  std::string error;
  // R reloads by default. The new binding has to replace that one, or a single key would drive
  // both controls.
  ASSERT_TRUE(f.map.bind("Key:R", "Melee", error)) << error;
  // A leading minus binds the input to the negative side of the axis.
  ASSERT_TRUE(f.map.bind("Key:E", "-Horizontal", error)) << error;
  f.key(SDL_SCANCODE_R, true);
  f.key(SDL_SCANCODE_E, true);
  f.frame();
  EXPECT_TRUE(f.controls.held("Melee"));
  EXPECT_FALSE(f.controls.held("Reload"));
  EXPECT_FLOAT_EQ(f.controls.axis("Horizontal"), -1.0f);

  ASSERT_TRUE(f.map.bind("Key:W", "", error)) << "an empty control unbinds";
  f.key(SDL_SCANCODE_W, true);
  f.frame();
  EXPECT_FLOAT_EQ(f.controls.axis("Vertical"), 0.0f);

  // Refused are a key that does not exist, a device of unknown kind, and a control that is only a
  // minus sign. The error text must name the offending input.
  EXPECT_FALSE(f.map.bind("Key:NoSuchKey", "Jump", error));
  EXPECT_NE(error.find("Key:NoSuchKey"), std::string::npos);
  EXPECT_FALSE(f.map.bind("Joystick:1", "Jump", error));
  EXPECT_FALSE(f.map.bind("Pad:a", "-", error));
}

TEST(InputMap, ReleaseAllLetsGoOfEverythingHeld) {
  Feed f;
  f.key(SDL_SCANCODE_W, true);
  f.devices.mouseButtons[SDL_BUTTON_LEFT] = true;
  f.frame();
  f.feeder.releaseAll(f.controls);
  // No feed comes between, since the device state still has W and the mouse button down and would
  // press them again. beginFrame alone turns the letting go into this frame's release.
  f.controls.beginFrame();
  EXPECT_FALSE(f.controls.held("Fire1"));
  EXPECT_TRUE(f.controls.releasedThisFrame("Fire1"));
  EXPECT_FLOAT_EQ(f.controls.axis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace dm::desktop
