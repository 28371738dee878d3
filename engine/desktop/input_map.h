// One table from device inputs to the game's named controls: keys, mouse buttons and motion,
// game-controller buttons and sticks, and the on-screen touch controls all feed the controls
// through it, so a rebinding is one line in the settings file. Each frame the feeder resolves
// the table over the devices' state and queues only what changed into dm::Controls.
//
// Input names: "Key:W" (SDL key names: "Key:Left Shift", "Key:Space"), "Mouse:Left",
// "Mouse:Right", "Mouse:Middle", "Mouse:X", "Mouse:Y", "Mouse:Wheel" (a notch either way is a
// press for one frame), "Pad:a" (SDL controller button
// names), "PadAxis:leftx" ("lefty", "rightx", "righty", "triggerleft", "triggerright"),
// "Touch:StickX", "Touch:StickY", "Touch:LookX", "Touch:LookY", "Touch:<control>". A control
// written "-Vertical" receives the input negated.
//
// "LookX" and "LookY" are the look controls: degrees to turn right and to pitch up this frame,
// already scaled by the player's sensitivity (not clamped to -1..1 like the other axes).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dm {
class Controls;
}

namespace dm::desktop {

inline constexpr std::string_view kLookX = "LookX";
inline constexpr std::string_view kLookY = "LookY";

enum class InputSource { Key, MouseButton, MouseMotion, PadButton, PadAxis, Touch };

// The on-screen controls' inputs, by code.
enum TouchCode : int { kTouchStickX = 0, kTouchStickY, kTouchLookX, kTouchLookY, kTouchFirstButton };
// The buttons drawn on screen, in their codes' order from kTouchFirstButton.
inline constexpr std::array<std::string_view, 9> kTouchButtons = {
    "Fire1", "Aim", "Jump", "Crouch", "Reload", "ThrowGrenade", "Melee", "N", "Fire2"};
inline constexpr int kTouchCodes = kTouchFirstButton + static_cast<int>(kTouchButtons.size());

// Every control the game reads; a binding may feed only these (written "-Name" to negate).
// "Submit" presses the highlighted button of a menu.
inline constexpr std::array<std::string_view, 15> kControlNames = {
    "Horizontal", "Vertical", "LookX", "LookY", "Fire1", "Fire2", "Aim", "Jump", "Crouch",
    "Reload", "ThrowGrenade", "Melee", "N", "Back", "Submit"};

// Whether `input` = `control` would bind (an empty control unbinds, which is fine), with the
// reason when not; binds nothing. The settings file checks its lines with it.
bool checkBinding(std::string_view input, std::string_view control, std::string& error);

struct Binding {
  InputSource source;
  int code;
  std::string control;
  float scale;  // multiplies the input; negative flips it
  bool rate;    // a stick on a look control: degrees per second, times the frame time
};

class InputMap {
 public:
  // The default table: keyboard and mouse, the game controller, the touch controls.
  static InputMap defaults();

  // Binds `input` to `control` in place of whatever it fed before; an empty control unbinds
  // it. Returns false with a reason for a name it does not know.
  bool bind(std::string_view input, std::string_view control, std::string& error);
  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  std::vector<Binding> bindings_;
};

// Bindings read as "input name" for logs and the settings file.
std::string inputName(const Binding& binding);

// What the devices report this frame.
struct DeviceState {
  static constexpr int kKeys = 512;
  std::array<bool, kKeys> keys{};
  std::array<bool, 8> mouseButtons{};  // SDL button numbers
  float mouseX = 0.0f, mouseY = 0.0f;  // motion this frame, pixels
  float mouseWheel = 0.0f;             // wheel notches this frame, either way
  std::array<bool, 32> padButtons{};
  std::array<float, 8> padAxes{};      // -1..1 (triggers 0..1), dead zone applied
  std::array<float, kTouchCodes> touch{};
  void clearMotion() { mouseX = mouseY = mouseWheel = 0.0f; touch[kTouchLookX] = touch[kTouchLookY] = 0.0f; }
};

struct LookSettings {
  float sensitivity = 1.0f;
  bool invertY = false;
};

class ControlFeeder {
 public:
  // Resolves the table and queues the changes. `frameSeconds` turns stick rates into turns.
  void feed(const InputMap& map, const DeviceState& devices, float frameSeconds,
            const LookSettings& look, Controls& controls);
  // Lets go of everything (focus lost, the console took the keyboard).
  void releaseAll(Controls& controls);

 private:
  struct Output {
    std::string name;
    float axis = 0.0f;
    bool held = false;
    // Scratch while resolving.
    float sum = 0.0f;
    float peak = 0.0f;
  };
  Output& output(std::string_view name);
  std::vector<Output> outputs_;
};

}  // namespace dm::desktop
