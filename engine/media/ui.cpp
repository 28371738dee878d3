/*
 * Works out where anchored boxes land and carries out colour fades, slider changes and button
 * presses. A crossFade call only records a fade; onFrame then moves the colour along until the
 * time runs out. Sliders and buttons report to the game by invoking their events.
 */
#include "engine/media/ui.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_trail.h"

namespace dm {

glm::vec4 UiRect::place(const glm::vec4& parent) const {
  const glm::vec2 origin{parent.x, parent.y};
  const glm::vec2 extent{parent.z, parent.w};
  const glm::vec2 a0 = origin + anchorMin * extent;
  const glm::vec2 a1 = origin + anchorMax * extent;
  // Equal anchors leave `size` as the whole box; anchors 0 and 1 across a 1280 wide parent with
  // size.x = -40 give 1240.
  const glm::vec2 boxSize = (a1 - a0) + size;
  const glm::vec2 anchorPoint = a0 + (a1 - a0) * pivot;
  const glm::vec2 topLeft = anchorPoint + offset - pivot * boxSize;
  return {topLeft.x, topLeft.y, boxSize.x, boxSize.y};
}

void RawImage::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  glm::vec4 target = color;
  target.a = alpha;
  crossFadeColor(target, duration, ignoreTimeScale);
}

void RawImage::crossFadeColor(const glm::vec4& target, float duration, bool ignoreTimeScale) {
  if (duration <= 0.0f) {
    color = target;
    fadeLeft_ = 0.0f;
    return;
  }
  fadeFrom_ = color;
  fadeTo_ = target;
  fadeLength_ = duration;
  fadeLeft_ = duration;
  fadeReal_ = ignoreTimeScale;
}

void RawImage::onFrame() {
  if (fadeLeft_ <= 0.0f) return;
  fadeLeft_ -= fadeReal_ ? clock().realFrameTime : clock().frameTime;
  // Frame times summed in floats fall a hair short of the length: a microsecond counts as done.
  if (fadeLeft_ <= 1e-6f) fadeLeft_ = 0.0f;
  // The share of the fade already done: 0.5 s left of 2 s gives 0.75.
  const float t = fadeLeft_ == 0.0f ? 1.0f : 1.0f - fadeLeft_ / fadeLength_;
  color = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

void Slider::setValue(float v) {
  const float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  // A value that clamps to the current one raises no event, so a listener that sets the same value
  // again does not loop.
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.invoke();
}

bool Button::press() {
  if (!interactable || !activeAndEnabled()) return false;
  InputTrail* trail = world().controls().trail();
  if (trail) trail->buttonPressed(*this);
  const InputTrail::Consequences consequences(trail);
  World::Dispatch dispatch(world());
  onClick.invoke();
  return true;
}

}  // namespace dm
