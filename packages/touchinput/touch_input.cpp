/*
 * Raw axes and buttons are passed straight through from the world's controls, while smoothed axes
 * are kept here by name. Asking for a smoothed axis registers it, and frame then moves each
 * registered value towards its raw one.
 */
#include "packages/touchinput/touch_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace dm {

TouchInput& TouchInput::of(World& world) { return world.subsystem<TouchInput>(); }

float TouchInput::rawAxis(std::string_view name) const { return world_.controls().axis(name); }
bool TouchInput::held(std::string_view name) const { return world_.controls().held(name); }
bool TouchInput::pressedThisFrame(std::string_view name) const { return world_.controls().pressedThisFrame(name); }
bool TouchInput::releasedThisFrame(std::string_view name) const {
  return world_.controls().releasedThisFrame(name);
}

TouchInput::Smoothed& TouchInput::smoothed(std::string_view name) {
  for (Smoothed& s : smoothed_)
    if (s.name == name) return s;
  // A new axis starts at rest, so its first reading is 0 even with the input held. Adding one may
  // invalidate references returned earlier.
  smoothed_.push_back({std::string(name), 0.0f});
  return smoothed_.back();
}

float TouchInput::axis(std::string_view name) { return smoothed(name).value; }

void TouchInput::frame(float /*frameSeconds*/) {
  const float dt = world_.clock().realFrameTime;
  for (Smoothed& s : smoothed_) {
    const float target = world_.controls().axis(s.name);
    float v = s.value;
    // Reversing (left to right) starts from rest, as a stick snapped across would.
    if (target != 0.0f && v != 0.0f && (target > 0.0f) != (v > 0.0f)) v = 0.0f;
    const float rate = target == 0.0f ? kGravity : kSensitivity;
    const float step = rate * dt;
    // Landing on the target when it is within one step prevents overshoot. With frames of 0.02 s
    // the step is 0.06, so a value at 0.96 goes to 1, not 1.02.
    if (std::abs(target - v) <= step) v = target;
    else v += target > v ? step : -step;
    s.value = v;
  }
}

}  // namespace dm
