/*
 * Turns binding text into source and code pairs, and device state into changes of named controls.
 * InputMap::bind() parses an input name, drops what that input fed before and stores the scale
 * that suits the control. Each frame ControlFeeder::feed() reads the bindings, gathers their
 * values per control and passes on only what differs from the values it last sent. Those
 * remembered values are the feeder's state, so releaseAll() has to reset them along with the
 * controls. Codes are range-checked when parsed, because feed() uses them as array indices without
 * checking again.
 */
#include "engine/desktop/input_map.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/input/controls.h"

namespace dm::desktop {

namespace {
// Degrees of turn per unit of input, before the player's sensitivity.
constexpr float kMouseDegreesPerPixel = 0.15f;
// A 40 pixel drag turns 10 degrees at sensitivity 1.
constexpr float kTouchDegreesPerPixel = 0.25f;
// For a stick pushed all the way or a held key; over a frame of 1/60 s that is 2.5 degrees.
constexpr float kStickDegreesPerSecond = 150.0f;

// The position in this array is the code of the axis, both in a Binding and in
// DeviceState::padAxes, so the order must stay that of SDL.
constexpr std::array<std::string_view, 6> kPadAxisNames = {"leftx", "lefty", "rightx", "righty",
                                                           "triggerleft", "triggerright"};

bool isLook(std::string_view control) { return control == kLookX || control == kLookY; }

// Splits at the first colon and looks the rest up by kind. On false, source may already have been
// written, so callers must use neither output. The name is copied into a std::string because SDL
// needs a terminated string, which a string_view does not promise.
bool parseInput(std::string_view input, InputSource& source, int& code) {
  const auto colon = input.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = input.substr(0, colon);
  const std::string name(input.substr(colon + 1));
  if (kind == "Key") {
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    // The code indexes DeviceState::keys, so a scancode beyond the array is refused here rather
    // than read out of bounds in feed().
    if (sc == SDL_SCANCODE_UNKNOWN || sc >= DeviceState::kKeys) return false;
    source = InputSource::Key;
    code = sc;
    return true;
  }
  if (kind == "Mouse") {
    static constexpr std::pair<std::string_view, int> buttons[] = {
        {"Left", SDL_BUTTON_LEFT}, {"Middle", SDL_BUTTON_MIDDLE}, {"Right", SDL_BUTTON_RIGHT},
        {"X1", SDL_BUTTON_X1}, {"X2", SDL_BUTTON_X2}};
    for (const auto& [n, b] : buttons)
      if (name == n) {
        source = InputSource::MouseButton;
        code = b;
        return true;
      }
    if (name == "X" || name == "Y" || name == "Wheel") {
      source = InputSource::MouseMotion;
      // 0, 1 and 2 are the codes feed() and inputName() read as X, Y and wheel.
      code = name == "X" ? 0 : name == "Y" ? 1 : 2;
      return true;
    }
    return false;
  }
  if (kind == "Pad") {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    // 32 is the size of DeviceState::padButtons.
    if (b == SDL_CONTROLLER_BUTTON_INVALID || b >= 32) return false;
    source = InputSource::PadButton;
    code = b;
    return true;
  }
  if (kind == "PadAxis") {
    for (std::size_t i = 0; i < kPadAxisNames.size(); ++i)
      if (name == kPadAxisNames[i]) {
        source = InputSource::PadAxis;
        code = static_cast<int>(i);  // the same order as SDL_GameControllerAxis
        return true;
      }
    return false;
  }
  if (kind == "Touch") {
    static constexpr std::string_view axes[] = {"StickX", "StickY", "LookX", "LookY"};
    source = InputSource::Touch;
    // The four axis names take the codes below kTouchFirstButton, in TouchCode's order.
    for (int i = 0; i < kTouchFirstButton; ++i)
      if (name == axes[i]) {
        code = i;
        return true;
      }
    for (std::size_t i = 0; i < kTouchButtons.size(); ++i)
      if (name == kTouchButtons[i]) {
        // Buttons follow the axes: "Jump" is entry 2 of kTouchButtons, so its code is 4 + 2 = 6.
        code = kTouchFirstButton + static_cast<int>(i);
        return true;
      }
    return false;
  }
  return false;
}

// The natural scale of an input bound to a control: look controls turn by degrees.
void naturalScale(InputSource source, std::string_view control, float& scale, bool& rate) {
  rate = false;
  scale = 1.0f;
  // Other controls take the raw value, which feed() later clamps to -1..1.
  if (!isLook(control)) return;
  switch (source) {
    case InputSource::MouseMotion: scale = kMouseDegreesPerPixel; break;
    case InputSource::Touch: scale = kTouchDegreesPerPixel; break;
    case InputSource::PadAxis:
      scale = kStickDegreesPerSecond;
      // A stick reports a position, not a distance moved, so its turn has to be multiplied by the
      // frame time. Mouse and touch already report the motion of one frame and must not be.
      rate = true;
      break;
    default: scale = kStickDegreesPerSecond, rate = true; break;  // a held key turns steadily
  }
}
}  // namespace

InputMap InputMap::defaults() {
  InputMap m;
  std::string error;
  static constexpr std::pair<std::string_view, std::string_view> table[] = {
      // Keyboard and mouse.
      {"Key:W", "Vertical"}, {"Key:Up", "Vertical"}, {"Key:S", "-Vertical"}, {"Key:Down", "-Vertical"},
      {"Key:D", "Horizontal"}, {"Key:Right", "Horizontal"}, {"Key:A", "-Horizontal"},
      {"Key:Left", "-Horizontal"}, {"Key:Space", "Jump"}, {"Key:Left Shift", "Fire2"},
      {"Key:C", "Crouch"}, {"Key:Left Ctrl", "Crouch"}, {"Mouse:Left", "Fire1"}, {"Mouse:Right", "Aim"},
      {"Key:R", "Reload"}, {"Key:G", "ThrowGrenade"}, {"Key:F", "Melee"}, {"Mouse:Middle", "Melee"},
      {"Key:N", "N"}, {"Mouse:Wheel", "N"}, {"Key:Escape", "Back"},
      {"Key:Return", "Submit"}, {"Key:Keypad Enter", "Submit"}, {"Mouse:X", "LookX"}, {"Mouse:Y", "-LookY"},
      // Game controller.
      {"PadAxis:leftx", "Horizontal"}, {"PadAxis:lefty", "-Vertical"}, {"PadAxis:rightx", "LookX"},
      {"PadAxis:righty", "-LookY"}, {"PadAxis:triggerright", "Fire1"}, {"PadAxis:triggerleft", "Aim"},
      {"Pad:a", "Jump"}, {"Pad:b", "Crouch"}, {"Pad:x", "Reload"}, {"Pad:y", "N"},
      {"Pad:leftshoulder", "ThrowGrenade"}, {"Pad:rightshoulder", "Melee"}, {"Pad:leftstick", "Fire2"},
      {"Pad:start", "Back"}, {"Pad:back", "Back"}, {"Pad:dpup", "Vertical"}, {"Pad:dpdown", "-Vertical"},
      {"Pad:dpleft", "-Horizontal"}, {"Pad:dpright", "Horizontal"},
      // Touch: the stick moves, a drag elsewhere looks, the buttons are the controls they name.
      {"Touch:StickX", "Horizontal"}, {"Touch:StickY", "Vertical"}, {"Touch:LookX", "LookX"},
      {"Touch:LookY", "-LookY"}};
  // Bindings are keyed by input: several rows may feed one control, but a second row for the same
  // input would replace the first. Errors are not looked at here, so a misspelt input name would
  // simply leave its row out.
  for (const auto& [input, control] : table) m.bind(input, control, error);
  // A touch button has the name of the control it feeds, so one word serves as both.
  for (std::string_view b : kTouchButtons) m.bind("Touch:" + std::string(b), b, error);
  return m;
}

// parseInput, with the line a player needs when a binding names no input we know.
static bool parseInputOrExplain(std::string_view input, InputSource& source, int& code, std::string& error) {
  if (parseInput(input, source, code)) return true;
  error = "unknown input \"" + std::string(input) +
          "\" (write Key:NAME, Mouse:Left|Right|Middle|X|Y|Wheel, Pad:BUTTON, PadAxis:AXIS or Touch:NAME)";
  return false;
}

bool InputMap::bind(std::string_view input, std::string_view control, std::string& error) {
  InputSource source;
  int code = 0;
  if (!parseInputOrExplain(input, source, code, error)) return false;
  // Done before anything is added, so an input feeds at most one control. It is also the whole
  // work of unbinding, which is why an empty control can return right after it.
  std::erase_if(bindings_, [&](const Binding& b) { return b.source == source && b.code == code; });
  if (control.empty()) return true;
  const bool negative = control.front() == '-';
  if (negative) control.remove_prefix(1);
  if (control.empty()) {
    error = "binding for " + std::string(input) + " names no control";
    return false;
  }
  float scale;
  bool rate;
  naturalScale(source, control, scale, rate);
  // The sign lives in the scale: "-Vertical" on Key:S stores -1, so S held together with W sums to
  // 0. The control name is stored as given; checkBinding() is what compares it with kControlNames.
  bindings_.push_back({source, code, std::string(control), negative ? -scale : scale, rate});
  return true;
}

bool checkBinding(std::string_view input, std::string_view control, std::string& error) {
  InputSource source;
  int code = 0;
  if (!parseInputOrExplain(input, source, code, error)) return false;
  if (control.empty()) return true;
  // The leading minus is part of the binding, not of the name, so it is taken off before the
  // lookup.
  const std::string_view name = control.front() == '-' ? control.substr(1) : control;
  if (std::find(kControlNames.begin(), kControlNames.end(), name) == kControlNames.end()) {
    std::string known;
    for (std::string_view c : kControlNames) known += (known.empty() ? "" : ", ") + std::string(c);
    error = "\"" + std::string(control) + "\" is not a control (the controls are " + known + ")";
    return false;
  }
  return true;
}

std::string inputName(const Binding& b) {
  switch (b.source) {
    case InputSource::Key: return "Key:" + std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(b.code)));
    case InputSource::MouseButton: return "Mouse:" + std::to_string(b.code);
    case InputSource::MouseMotion: return b.code == 0 ? "Mouse:X" : b.code == 1 ? "Mouse:Y" : "Mouse:Wheel";
    case InputSource::PadButton:
      return "Pad:" + std::string(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.code)));
    case InputSource::PadAxis: return "PadAxis:" + std::string(kPadAxisNames[static_cast<std::size_t>(b.code)]);
    case InputSource::Touch:
      return b.code >= kTouchFirstButton ? "Touch:" + std::string(kTouchButtons[b.code - kTouchFirstButton])
                                         : "Touch:" + std::to_string(b.code);
  }
  // Reached only if source holds a value outside the enum.
  return {};
}

// Finds the control's entry or appends one. Appending may move the vector, so the reference holds
// only until the next call. feed() does not remove entries, so a control whose last binding was
// taken away still resolves to 0 on the next feed() and is let go.
ControlFeeder::Output& ControlFeeder::output(std::string_view name) {
  for (Output& o : outputs_)
    if (o.name == name) return o;
  outputs_.push_back({std::string(name)});
  return outputs_.back();
}

// Works in two passes: the first adds every binding's value to its control's sum and peak, the
// second turns those into an axis and a held state and queues the differences. Both figures are
// needed: W and S together give Vertical a sum of 0 but a peak of 1, so the axis rests while the
// control counts as held.
void ControlFeeder::feed(const InputMap& map, const DeviceState& d, float frameSeconds,
                         const LookSettings& look, Controls& controls) {
  for (Output& o : outputs_) o.sum = o.peak = 0.0f;
  for (const Binding& b : map.bindings()) {
    float v = 0.0f;
    switch (b.source) {
      case InputSource::Key: v = d.keys[static_cast<std::size_t>(b.code)] ? 1.0f : 0.0f; break;
      // The mask keeps the index inside the array of 8; SDL's buttons 1 to 5 pass through
      // unchanged.
      case InputSource::MouseButton: v = d.mouseButtons[static_cast<std::size_t>(b.code) & 7] ? 1.0f : 0.0f; break;
      case InputSource::MouseMotion: v = b.code == 0 ? d.mouseX : b.code == 1 ? d.mouseY : d.mouseWheel; break;
      case InputSource::PadButton: v = d.padButtons[static_cast<std::size_t>(b.code)] ? 1.0f : 0.0f; break;
      case InputSource::PadAxis: v = d.padAxes[static_cast<std::size_t>(b.code)]; break;
      case InputSource::Touch: v = d.touch[static_cast<std::size_t>(b.code)]; break;
    }
    v *= b.scale;
    if (b.rate) v *= frameSeconds;
    Output& o = output(b.control);
    o.sum += v;
    // The peak starts at 0, so an input that arrives negative moves the axis without pressing the
    // control: Key:S gives Vertical an axis of -1 and no hold.
    o.peak = std::max(o.peak, v);
  }
  for (Output& o : outputs_) {
    float axis = o.sum;
    if (isLook(o.name)) {
      // Look values are degrees for this frame and stay unclamped: 20 pixels of mouse motion give
      // 3 degrees, or 6 at sensitivity 2.
      axis *= look.sensitivity;
      if (look.invertY && o.name == kLookY) axis = -axis;
    } else {
      // Several inputs may push the same way: W and Up sum to 2 and count as 1.
      axis = std::clamp(axis, -1.0f, 1.0f);
    }
    // Half way down counts as held: a trigger pulled past half fires like a button.
    const bool held = !isLook(o.name) && o.peak >= 0.5f;
    // Compared with the value last sent. Motion that stops therefore sends one final 0, and an
    // idle control queues nothing.
    if (axis != o.axis) {
      controls.setAxis(o.name, axis);
      o.axis = axis;
    }
    if (held != o.held) {
      if (held) controls.hold(o.name);
      else controls.release(o.name);
      o.held = held;
    }
  }
}

// Sends releases and zeroes for whatever is still active, then forgets it. An input that
// DeviceState still shows as down is pressed anew by the next feed(), because the remembered state
// no longer matches.
void ControlFeeder::releaseAll(Controls& controls) {
  for (Output& o : outputs_) {
    if (o.held) controls.release(o.name);
    if (o.axis != 0.0f) controls.setAxis(o.name, 0.0f);
    o.held = false;
    o.axis = 0.0f;
  }
}

}  // namespace dm::desktop
