// The named controls the runtime keeps: a raw axis, held, pressed this frame and released this
// frame for each name ("Horizontal", "Fire1", "N", "Back" ...). Whatever feeds input (the
// window's devices, a script, a test) queues changes; they take effect at the input step of
// the next frame, so a frame sees one consistent state. The touch-input package reads this
// state and adds its smoothing on top.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input_trail.h"

namespace dm {

class Controls {
 public:
  struct State {
    float axis = 0.0f;
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
  };

  // Queued for the next frame.
  void hold(std::string_view name);
  void release(std::string_view name);
  void press(std::string_view name);  // down for the next frame only, then up
  void setAxis(std::string_view name, float value);
  // The primary pointer went down on the game itself, on no button or picture, at `screen01`
  // ([0, 1]², origin top-left). Two in one frame: the later stands.
  void tapAt(glm::vec2 screen01);

  // The input step of a frame: applies what was queued.
  void beginFrame();

  float axis(std::string_view name) const;
  bool held(std::string_view name) const;
  bool pressedThisFrame(std::string_view name) const;
  bool releasedThisFrame(std::string_view name) const;
  const State* find(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted
  // Whether the pointer tapped the game this frame, and where.
  bool tappedThisFrame(glm::vec2& screen01) const;

  // Hears every change queued from here on, and the world's other outside input (a recording).
  // Not owned; null stops it.
  void setTrail(InputTrail* trail) { trail_ = trail; }
  InputTrail* trail() const { return trail_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  enum class Change { Hold, Release, Press, Axis };
  struct Queued {
    std::string name;
    Change change;
    float value;
  };
  State& state(std::string_view name);

  std::unordered_map<std::string, State, Hash, std::equal_to<>> states_;
  std::vector<Queued> queue_;
  bool tapQueued_ = false, tapped_ = false;
  glm::vec2 tapQueuedAt_{0.0f}, tappedAt_{0.0f};
  std::vector<std::string> pressedOnly_;  // pressed by press(): let go at the frame after
  InputTrail* trail_ = nullptr;
};

}  // namespace dm
