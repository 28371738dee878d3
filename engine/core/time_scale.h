// TimeScale: the one owner of the game's time scale. Pauses (the pause dialog, the mission
// endings, a full-screen ad, a window without focus) are holds: while any is held, game time
// stands still, and only their release restarts it. Slow-motion effects and the flow (a mission
// start, a resume, a scene change) set the running scale underneath; it shows once the last hold
// is released. The frame runs at the effective scale: 0 while held, else the running scale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace dm {

class Component;
class Log;

// The window's hold while it has lost the player's attention; it belongs to no scene.
inline constexpr std::string_view kFocusHold = "focus";

class TimeScale {
 public:
  // A running scale above this is refused as a fault: physics would take more steps a frame
  // than the frame allows anyway.
  static constexpr float kMaxScale = 100.0f;

  explicit TimeScale(Log& log) : log_(log) {}

  // What slow-motion effects read and write (a curve computes from it, never from the
  // effective scale, which reads 0 under a pause). A negative, infinite or not-a-number value
  // is refused with one log line and the scale stays as it was; above kMaxScale is clamped.
  float running() const { return running_; }
  void setRunning(float scale);

  // A hold is a name and the component it belongs to; the window's own belong to none.
  // Holding the same name for the same owner again is still one hold, so one release lifts
  // it; releasing what is not held does nothing. A hold whose owner is removed goes with it.
  void hold(std::string_view name, const Component* owner = nullptr);
  void release(std::string_view name, const Component* owner = nullptr);
  void releaseAllOf(const Component& owner);
  bool isHeld(std::string_view name, const Component* owner = nullptr) const;
  bool held() const { return holdCount() > 0; }
  std::size_t holdCount() const;

  float effective() const { return held() ? 0.0f : running_; }

  // Leaving a paused screen for another scene (the scene loader, a mission's ways out): the
  // holds of the scene's own objects go, those of objects kept across scenes (the ad manager)
  // and the window's stay, and the running scale returns to 1.
  void leaveScene();
  // A scene has been replaced: the holds of its removed objects are gone, and whatever slow
  // motion its effects left behind does not follow the player into the next one.
  void sceneChanged();
  // Forgets holds whose owner has been removed (the world calls it after each frame's removals).
  void dropOrphans();

 private:
  struct Hold {
    std::string name;
    Handle owner;  // generation 0: the window's, owned by no component
  };
  static bool alive(const Hold& h);
  std::vector<Hold>::const_iterator find(std::string_view name, Handle owner) const;

  Log& log_;
  float running_ = 1.0f;
  bool refusedLogged_ = false;
  std::vector<Hold> holds_;  // in the order they were taken
};

}  // namespace dm
