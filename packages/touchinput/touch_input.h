// TouchInput: the named controls as the game reads them ("Horizontal", "Vertical", "Jump",
// "Fire2", "Crouch", "Fire1", "Aim", "Reload", "ThrowGrenade", "Melee", "N", "Back", and the
// look controls "LookX" / "LookY"): raw axes, smoothed axes, held buttons, and buttons pressed
// or let go this frame. It is a world subsystem (one per world, made on first use): it reads
// the controls the runtime keeps, which the window's devices or a headless script feed, and
// adds the smoothing. Smoothed axes advance at the frame step, before components' hooks, over
// real time, so slow motion does not make the controls sluggish.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.h"

namespace dm {

class World;

class TouchInput : public Subsystem {
 public:
  // How fast a smoothed axis follows its raw value, in units a second (0 to 1 in a third of
  // a second), and how fast it falls back to rest when the input is let go.
  static constexpr float kSensitivity = 3.0f;
  static constexpr float kGravity = 3.0f;

  explicit TouchInput(World& world) : world_(world) {}
  // The world's touch input (made on first use).
  static TouchInput& of(World& world);

  float rawAxis(std::string_view name) const;
  // Follows the raw axis at kSensitivity, returns to 0 at kGravity, and snaps through 0 when
  // the input reverses. An axis starts being smoothed the first time it is asked for.
  float axis(std::string_view name);
  bool held(std::string_view name) const;
  bool pressedThisFrame(std::string_view name) const;
  bool releasedThisFrame(std::string_view name) const;

  void frame(float frameSeconds) override;

 private:
  struct Smoothed {
    std::string name;
    float value = 0.0f;
  };
  Smoothed& smoothed(std::string_view name);

  World& world_;
  std::vector<Smoothed> smoothed_;  // first-asked order: updated the same way every run
};

}  // namespace dm
