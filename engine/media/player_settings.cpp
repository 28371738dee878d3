/*
 * Holds the options in force and counts a revision when they change, so a reader can tell when to
 * apply them. change(), load() and setDevice() all pass their result through resolve(), which
 * fills the aim options from the player's choice or, without one, from the device. rebind() edits
 * a copy and hands it to change().
 */
#include "engine/media/player_settings.h"

#include <algorithm>

namespace dm {

namespace {
PlayerOptions clamped(PlayerOptions o) {
  o.masterVolume = std::clamp(o.masterVolume, 0.0f, 1.0f);
  o.musicVolume = std::clamp(o.musicVolume, 0.0f, 1.0f);
  o.mouseSensitivity = std::clamp(o.mouseSensitivity, PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
  o.touchSize = std::clamp(o.touchSize, PlayerSettings::kMinTouchSize, PlayerSettings::kMaxTouchSize);
  o.touchOpacity = std::clamp(o.touchOpacity, PlayerSettings::kMinTouchOpacity, PlayerSettings::kMaxTouchOpacity);
  o.textScale = std::clamp(o.textScale, PlayerSettings::kMinTextScale, PlayerSettings::kMaxTextScale);
  return o;
}
}  // namespace

AimAssist aimAssistFor(std::optional<AimAssist> chosen, InputDevice device) {
  if (chosen) return *chosen;
  return device == InputDevice::MouseAndKeys ? AimAssist::Off : AimAssist::Normal;
}

bool autoFireFor(std::optional<bool> chosen, InputDevice device) {
  if (chosen) return *chosen;
  return device == InputDevice::Touch;
}

void PlayerSettings::resolve(PlayerOptions& o) const {
  o.aimAssist = aimAssistFor(o.aimAssistChoice, device_);
  o.autoFire = autoFireFor(o.autoFireChoice, device_);
}

void PlayerSettings::change(const PlayerOptions& next) {
  PlayerOptions kept = clamped(next);
  // A new value in force is the player's own from now on, whatever the device.
  if (kept.aimAssist != options_.aimAssist) kept.aimAssistChoice = kept.aimAssist;
  if (kept.autoFire != options_.autoFire) kept.autoFireChoice = kept.autoFire;
  // Must come after the choices are recorded. On touch, turning assist from Normal to Off first
  // stores Off as the choice; without that, resolve() would put Normal back.
  resolve(kept);
  if (kept == options_) return;
  options_ = kept;
  ++revision_;
}

void PlayerSettings::load(const PlayerOptions& loaded) {
  options_ = clamped(loaded);
  // The loaded aim values are overwritten here from the loaded choices or the device, so only the
  // choices carry over.
  resolve(options_);
}

void PlayerSettings::setDevice(InputDevice device) {
  if (device == device_) return;
  device_ = device;
  PlayerOptions next = options_;
  resolve(next);
  // A device change counts only if it alters an option in force: with both aim options chosen, the
  // revision stays put.
  if (next == options_) return;
  options_ = next;
  ++revision_;
}

std::string PlayerSettings::keyOf(std::string_view control) const {
  for (const auto& [c, key] : keys_)
    if (c == control) return key;
  return {};
}

void PlayerSettings::setKeyOf(std::string_view control, std::string key) {
  // Counts even when the key is the same as before.
  ++keysRevision_;
  for (auto& [c, k] : keys_)
    if (c == control) {
      k = std::move(key);
      return;
    }
  keys_.emplace_back(std::string(control), std::move(key));
}

void PlayerSettings::rebind(std::string_view control, const std::string& key) {
  PlayerOptions next = options_;
  // One key per control: the new key replaces whatever key was bound to it, and leaves any
  // control it fed before.
  std::erase_if(next.keyBindings, [&](const auto& b) {
    // Only this control's "Key:" entries go, so a binding with another prefix stays. An entry for
    // the new key goes whichever control it fed.
    return b.first == key || (b.second == control && b.first.starts_with("Key:"));
  });
  next.keyBindings.emplace_back(key, std::string(control));
  setKeyOf(control, key);
  listening_.clear();
  change(next);
}

}  // namespace dm
