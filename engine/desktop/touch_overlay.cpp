#include "engine/desktop/touch_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/desktop/ui_renderer.h"

namespace dm::desktop {

namespace {
constexpr float kTapMovePixels = 12.0f;  // a touch that moved less than this may be a tap
constexpr double kTapSeconds = 0.3;      // ... if it was let go this soon
constexpr float kStandardOpacity = 0.6f; // the opacity the colours below are drawn at
constexpr float kTopClear = 0.18f;       // the share of the height the HUD's top row keeps
constexpr int kMostColumns = 5;          // wider than this the buttons would reach the stick
}  // namespace

void TouchOverlay::resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // Sizes follow the short side so the thumbs reach them on any phone: a button is 13.6% of
  // it across, 147 pixels on a 1080-row phone, over the 142 (9 mm at 400 dpi) a thumb needs.
  const float unit = static_cast<float>(std::min(width_, height_));
  buttonRadius_ = unit * 0.068f * size_;
  stickRadius_ = unit * 0.14f * size_;
  // The columns at the right edge, the fire button lowest on the outer one, under the thumb.
  // Neighbours stand 0.4 radius apart and the top row ends under the HUD's pause button (at
  // the standard size two columns of five rows reach 18.4% of the height from the top). A
  // larger size takes more, shorter columns; where even the widest layout would not fit, the
  // buttons shrink to fit it.
  const float n = static_cast<float>(kTouchButtons.size());
  const float room = static_cast<float>(height_) * (1.0f - kTopClear);
  const auto tallness = [n](int columns) {  // the column's height in radii
    const float rows = std::ceil(n / static_cast<float>(columns));
    return 1.4f + (rows - 1.0f) * 2.4f + 1.0f;
  };
  int columns = 2;
  while (columns < kMostColumns && tallness(columns) * buttonRadius_ > room) ++columns;
  buttonRadius_ = std::min(buttonRadius_, room / tallness(columns));
  buttons_.clear();
  const float gap = buttonRadius_ * 2.4f;
  const float right = static_cast<float>(width_) - buttonRadius_ * 1.4f;
  const float bottom = static_cast<float>(height_) - buttonRadius_ * 1.4f;
  for (std::size_t i = 0; i < kTouchButtons.size(); ++i) {
    const float column = static_cast<float>(i % static_cast<std::size_t>(columns));
    const float row = static_cast<float>(i / static_cast<std::size_t>(columns));
    buttons_.push_back({right - column * gap, bottom - row * gap});
  }
}

int TouchOverlay::buttonAt(glm::vec2 p) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (glm::length(p - buttons_[i]) <= buttonRadius_) return static_cast<int>(i);
  return -1;
}

TouchOverlay::Finger* TouchOverlay::find(std::int64_t id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

TouchOverlay::Took TouchOverlay::fingerDown(std::int64_t id, glm::vec2 p, bool buttonsOnly) {
  if (find(id)) fingerUp(id, p, 0.0);
  const int b = buttonAt(p);
  if (b >= 0) {
    fingers_.push_back({id, Role::Button, b, p, p, 0.0, false});
    return Took::Button;
  }
  if (buttonsOnly) return Took::Nothing;
  const bool stickSide = p.x < static_cast<float>(width_) * 0.4f;
  const bool stickTaken = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.role == Role::Stick; });
  if (stickSide && !stickTaken) {
    fingers_.push_back({id, Role::Stick, -1, p, p, 0.0, false});
    return Took::Stick;
  }
  fingers_.push_back({id, Role::Look, -1, p, p, 0.0, false});
  return Took::Look;
}

void TouchOverlay::fingerDownTime(std::int64_t id, double now) {
  if (Finger* f = find(id)) f->downAt = now;
}

void TouchOverlay::fingerMove(std::int64_t id, glm::vec2 p) {
  Finger* f = find(id);
  if (!f) return;
  if (glm::length(p - f->start) > kTapMovePixels) f->moved = true;
  switch (f->role) {
    case Role::Stick: {
      glm::vec2 d = (p - f->start) / stickRadius_;
      if (glm::length(d) > 1.0f) d = glm::normalize(d);
      stick_ = {d.x, -d.y};  // screen y grows downward; pushing up walks forward
      break;
    }
    case Role::Look: look_ += p - f->last; break;
    case Role::Button: break;
  }
  f->last = p;
}

bool TouchOverlay::fingerUp(std::int64_t id, glm::vec2 /*p*/, double now) {
  Finger* f = find(id);
  if (!f) return false;
  const bool tap = f->role == Role::Look && !f->moved && now - f->downAt <= kTapSeconds;
  if (f->role == Role::Stick) stick_ = {0.0f, 0.0f};
  std::erase_if(fingers_, [id](const Finger& g) { return g.id == id; });
  return tap;
}

void TouchOverlay::releaseAll() {
  fingers_.clear();
  stick_ = {0.0f, 0.0f};
  look_ = {0.0f, 0.0f};
}

void TouchOverlay::write(DeviceState& d) {
  d.touch.fill(0.0f);
  d.touch[kTouchStickX] = stick_.x;
  d.touch[kTouchStickY] = stick_.y;
  d.touch[kTouchLookX] = look_.x;
  d.touch[kTouchLookY] = look_.y;
  look_ = {0.0f, 0.0f};
  for (const Finger& f : fingers_)
    if (f.role == Role::Button) d.touch[static_cast<std::size_t>(kTouchFirstButton + f.button)] = 1.0f;
}

void TouchOverlay::draw(UiRenderer& ui) const {
  const float k = opacity_ / kStandardOpacity;
  auto white = [k](float alpha) { return glm::vec4(1, 1, 1, std::min(alpha * k, 1.0f)); };
  static constexpr const char* labels[] = {"FIRE", "AIM", "JUMP", "CROUCH", "RELOAD", "GRENADE", "MELEE", "SWAP", "RUN"};
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const bool down = std::any_of(fingers_.begin(), fingers_.end(), [i](const Finger& f) {
      return f.role == Role::Button && f.button == static_cast<int>(i);
    });
    const glm::vec2 c = buttons_[i];
    const float r = buttonRadius_;
    ui.circle(c, r, white(down ? 0.55f : 0.3f));
    ui.text(labels[i], {c.x - r, c.y - r, r * 2.0f, r * 2.0f}, r * 0.36f, white(0.9f), TextAlign::Center);
  }
  for (const Finger& f : fingers_) {
    if (f.role != Role::Stick) continue;
    ui.circle(f.start, stickRadius_, white(0.2f));
    const glm::vec2 knob = f.start + glm::vec2(stick_.x, -stick_.y) * stickRadius_;
    ui.circle(knob, stickRadius_ * 0.45f, white(0.5f));
  }
}

}  // namespace dm::desktop
