// The player's options as the game sees them: what the options screen shows and changes, and
// what the window back end loads from settings.toml, applies and saves. Every change goes
// through change(), which bumps the revision, so the window applies and saves a change at once
// without the game knowing where the settings live.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dm {

// How much gore a zombie shows: all of it; blood without severed limbs or a bursting head; or
// none (no holes, no blood effects).
enum class GoreLevel : std::uint8_t { On, Reduced, Off };

// How strongly aim assist pulls the view toward the nearest zombie: the cones and the turning
// rate scale with it.
enum class AimAssist : std::uint8_t { Off, Low, Normal, Strong };
// "off", "low", "normal", "strong": as the settings file writes it.
constexpr const char* aimAssistName(AimAssist a) {
  return a == AimAssist::Off ? "off" : a == AimAssist::Low ? "low" : a == AimAssist::Strong ? "strong" : "normal";
}

// What the player plays with, as far as the aim's defaults go: the touch controls in use (a
// finger on the screen, or the controls set to show always), or mouse and keys. None: no window
// to tell (a headless run, a test); the game's own values stand, so such runs play as they
// always have.
enum class InputDevice : std::uint8_t { None, MouseAndKeys, Touch };

// The aim options the player has not chosen follow the device: on a touch screen the view is
// pulled toward zombies at "normal" and the gun fires by itself; with mouse and keys neither;
// with no device, assist "normal" and no auto-fire. A choice, once made, stands on any device.
AimAssist aimAssistFor(std::optional<AimAssist> chosen, InputDevice device);
bool autoFireFor(std::optional<bool> chosen, InputDevice device);

struct PlayerOptions {
  float masterVolume = 1.0f;      // 0..1
  float musicVolume = 0.8f;       // 0..1, the background music under the master volume
  float mouseSensitivity = 1.0f;  // 0.05..20
  bool invertMouse = false;
  float touchSize = 1.0f;         // the on-screen controls' size, 0.5..2
  float touchOpacity = 0.6f;      // 0.1..1
  bool toggleAim = false;         // a press aims until the next press (off: aim while held)
  bool toggleCrouch = true;  // a press crouches until the next press, as the game always has (off: crouch while held)
  bool reduceMotion = false;      // no head bob, camera shake or recoil kick on the view
  float textScale = 1.0f;         // 0.75..1.5
  bool fullscreen = false;
  bool batteryMode = false;       // a 30 fps cap and a lower render scale
  GoreLevel gore = GoreLevel::On;
  // In force: the player's choice below, or the device's default (PlayerSettings keeps them so).
  AimAssist aimAssist = AimAssist::Normal;
  bool autoFire = false;  // the held gun fires while the crosshair rests on a zombie in range
  // What the player chose (options screen, settings.toml); none: the device decides. Setting
  // aimAssist or autoFire to a new value through PlayerSettings::change() makes it a choice.
  std::optional<AimAssist> aimAssistChoice;
  std::optional<bool> autoFireChoice;
  // Rebound keys, "Key:E" = "Reload": these stand in place of the control's default keys.
  std::vector<std::pair<std::string, std::string>> keyBindings;

  bool operator==(const PlayerOptions&) const = default;
};

class PlayerSettings {
 public:
  // The ranges the sliders and the settings file keep to.
  static constexpr float kMinTouchSize = 0.5f, kMaxTouchSize = 2.0f;
  static constexpr float kMinTouchOpacity = 0.1f, kMaxTouchOpacity = 1.0f;
  static constexpr float kMinTextScale = 0.75f, kMaxTextScale = 1.5f;
  static constexpr float kMinSensitivity = 0.05f, kMaxSensitivity = 20.0f;
  static constexpr int kBatteryFps = 30;
  static constexpr float kBatteryRenderScale = 0.75f;

  const PlayerOptions& get() const { return options_; }
  // Replaces the options with `next`, its figures kept to their ranges; counts a revision when
  // anything changed.
  void change(const PlayerOptions& next);
  // Loaded from the file: taken as they are, no revision (nothing to save back).
  void load(const PlayerOptions& loaded);
  std::uint64_t revision() const { return revision_; }

  // The device the player plays with now; the aim options not chosen follow it (a revision
  // when that changes what is in force).
  void setDevice(InputDevice device);
  InputDevice device() const { return device_; }

  // The key each rebindable control answers to now ("Key:R"), published by the window so the
  // options screen can show it; empty in headless runs.
  std::string keyOf(std::string_view control) const;
  void setKeyOf(std::string_view control, std::string key);
  // Counts the published keys' changes, so the screen knows when to show them again.
  std::uint64_t keysRevision() const { return keysRevision_; }

  // A rebinding under way: the window binds the next key pressed to this control.
  const std::string& listening() const { return listening_; }
  void listenFor(std::string control) { listening_ = std::move(control); }
  // The window's answer: `key` ("Key:E") now feeds `control` in place of its old keys.
  void rebind(std::string_view control, const std::string& key);

 private:
  void resolve(PlayerOptions& o) const;

  PlayerOptions options_;
  InputDevice device_ = InputDevice::None;
  std::uint64_t revision_ = 0;
  std::uint64_t keysRevision_ = 0;
  std::vector<std::pair<std::string, std::string>> keys_;  // control -> key, as published
  std::string listening_;
};

// The controls the options screen offers to rebind, in the order it lists them.
inline constexpr std::string_view kRebindableControls[] = {"Fire1", "Aim",   "Jump",  "Crouch", "Reload",
                                                           "ThrowGrenade", "Melee", "N", "Fire2", "Back"};

}  // namespace dm
