// The on-screen controls drawn over the game for touch screens: a floating stick on the left
// (where the thumb lands becomes its centre), a column of round buttons on the right, and a
// drag anywhere else to look. Fingers are tracked by id, so moving and firing at once works.
// It writes the touch inputs of DeviceState; the input table turns them into controls.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/desktop/input_map.h"

namespace dm::desktop {

class UiRenderer;

class TouchOverlay {
 public:
  // Lays the controls out for a window size (pixels).
  void resize(int width, int height);
  // The player's size (1: the standard size) and opacity (0.6: the standard look); the next
  // resize lays the controls out at that size.
  void setLook(float size, float opacity) {
    size_ = size;
    opacity_ = opacity;
  }

  // A finger came down at a window point. Returns what took it: a button, the stick, or the
  // look area (a short touch of the look area that barely moved is a tap: see fingerUp).
  enum class Took { Button, Stick, Look, Nothing };
  Took fingerDown(std::int64_t finger, glm::vec2 point, bool buttonsOnly);
  void fingerMove(std::int64_t finger, glm::vec2 point);
  // Returns true when the finger was a tap on the look area (for taps on the world).
  bool fingerUp(std::int64_t finger, glm::vec2 point, double now);
  void fingerDownTime(std::int64_t finger, double now);
  void releaseAll();

  // Touch inputs for this frame; look motion accumulates until taken.
  void write(DeviceState& devices);
  void draw(UiRenderer& ui) const;

  // The button under a point (-1 when none), for tests and drawing.
  int buttonAt(glm::vec2 point) const;
  glm::vec2 buttonCentre(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
  float buttonRadius() const { return buttonRadius_; }

 private:
  enum class Role { Button, Stick, Look };
  struct Finger {
    std::int64_t id;
    Role role;
    int button;
    glm::vec2 start, last;
    double downAt;
    bool moved;
  };
  Finger* find(std::int64_t id);

  int width_ = 1, height_ = 1;
  float buttonRadius_ = 40.0f;
  float stickRadius_ = 80.0f;
  float size_ = 1.0f;
  float opacity_ = 0.6f;
  std::vector<glm::vec2> buttons_;
  std::vector<Finger> fingers_;
  glm::vec2 stick_{0.0f};
  glm::vec2 look_{0.0f};
};

}  // namespace dm::desktop
