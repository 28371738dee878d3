/*
 * Collects control changes as they arrive and applies them together at the start of a frame. The
 * hold, release, press and axis calls only tell the trail, if there is one, and join a queue;
 * beginFrame replays that queue in order into the named states which the queries read. Answers
 * therefore stay the same for the whole frame.
 */
#include "engine/input/controls.h"

#include <algorithm>

namespace dm {

Controls::State& Controls::state(std::string_view name) {
  auto it = states_.find(name);
  if (it == states_.end()) it = states_.emplace(std::string(name), State{}).first;
  return it->second;
}

void Controls::hold(std::string_view name) {
  if (trail_) trail_->controlChanged(InputTrail::Change::Hold, name, 0.0f);
  queue_.push_back({std::string(name), Change::Hold, 0.0f});
}
void Controls::release(std::string_view name) {
  if (trail_) trail_->controlChanged(InputTrail::Change::Release, name, 0.0f);
  queue_.push_back({std::string(name), Change::Release, 0.0f});
}
void Controls::press(std::string_view name) {
  if (trail_) trail_->controlChanged(InputTrail::Change::Press, name, 0.0f);
  queue_.push_back({std::string(name), Change::Press, 0.0f});
}
void Controls::setAxis(std::string_view name, float value) {
  if (trail_) trail_->controlChanged(InputTrail::Change::Axis, name, value);
  queue_.push_back({std::string(name), Change::Axis, value});
}

// One tap is kept per frame; a later one before beginFrame replaces it.
void Controls::tapAt(glm::vec2 screen01) {
  if (trail_) trail_->screenTapped(screen01);
  tapQueued_ = true;
  tapQueuedAt_ = screen01;
}

bool Controls::tappedThisFrame(glm::vec2& screen01) const {
  if (tapped_) screen01 = tappedAt_;
  return tapped_;
}

// The order matters: clear last frame's edges, let go of one-frame presses, then apply the queue.
void Controls::beginFrame() {
  tapped_ = tapQueued_;
  tappedAt_ = tapQueuedAt_;
  tapQueued_ = false;
  for (auto& [name, s] : states_) {
    s.pressed = false;
    s.released = false;
  }
  // A press() lasts one frame: let it go now unless it was held down in the meantime.
  for (const std::string& name : pressedOnly_) {
    State& s = state(name);
    if (s.held) {
      s.held = false;
      s.released = true;
    }
  }
  pressedOnly_.clear();
  for (const Queued& q : queue_) {
    State& s = state(q.name);
    switch (q.change) {
      case Change::Hold:
        // Repeated holds give no new pressed edge.
        if (!s.held) s.pressed = true;
        s.held = true;
        // A hold queued after a press in the same frame takes the control over, so it stays down
        // until a release.
        std::erase(pressedOnly_, q.name);
        break;
      case Change::Release:
        // Press and release in one batch set both edges while held ends false, so a quick tap is
        // still seen.
        if (s.held) s.released = true;
        s.held = false;
        break;
      case Change::Press:
        // Pressing a control already held does nothing; otherwise the next frame would let it go.
        if (!s.held) {
          s.pressed = true;
          s.held = true;
          pressedOnly_.push_back(q.name);
        }
        break;
      case Change::Axis: s.axis = q.value; break;
    }
  }
  queue_.clear();
}

// Queries don't create states: an unknown name reads as not held, with axis 0.
const Controls::State* Controls::find(std::string_view name) const {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

float Controls::axis(std::string_view name) const {
  const State* s = find(name);
  return s ? s->axis : 0.0f;
}
bool Controls::held(std::string_view name) const {
  const State* s = find(name);
  return s && s->held;
}
bool Controls::pressedThisFrame(std::string_view name) const {
  const State* s = find(name);
  return s && s->pressed;
}
bool Controls::releasedThisFrame(std::string_view name) const {
  const State* s = find(name);
  return s && s->released;
}

std::vector<std::string> Controls::names() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : states_) out.push_back(name);
  // Sorted, so the result doesn't depend on the container's order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace dm
