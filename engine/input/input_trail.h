// What enters the world from outside between frames: control changes, presses and drags on
// the UI, taps on things in the world, focus, console lines, scene loads, and the frames. A
// listener installed on the controls (a recording) hears each as it arrives; the engine's own
// work inside a frame is no outside input, and the listener tells the two apart (World::inFrame).
#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace dm {

class World;
class SceneObject;
class Button;
class Slider;

class InputTrail {
 public:
  enum class Change { Hold, Release, Press, Axis };

  virtual ~InputTrail() = default;

  virtual void controlChanged(Change change, std::string_view control, float value) = 0;
  virtual void screenTapped(glm::vec2 screen01) = 0;
  virtual void buttonPressed(const Button& button) = 0;
  virtual void sliderDragged(const Slider& slider, float value) = 0;
  virtual void objectTapped(const SceneObject& object) = 0;
  virtual void focusChanged(bool focused) = 0;
  // A console line is about to run / has run (a script, the developer console, a tool).
  virtual void consoleLineBegins(std::string_view line) = 0;
  virtual void consoleLineEnds() = 0;
  // World::step: at its start, with the frame time it was handed, and after the store committed.
  virtual void frameBegins(float realFrameSeconds) = 0;
  virtual void frameEnded() = 0;
  // A scene load asked for: carried out `now`, or requested for the next frame's end.
  virtual void sceneLoading(std::string_view name, bool now) {
    (void)name;
    (void)now;
  }
  // The window laid its UI out on a screen of this many pixels (each frame it draws).
  virtual void screenLaidOut(int width, int height) {
    (void)width;
    (void)height;
  }

  // Whatever an outside input sets off while it is handled (a button's listeners pressing
  // another button) is its consequence, not a further input: held for the handler's length.
  class Consequences {
   public:
    explicit Consequences(InputTrail* trail) : trail_(trail) {
      if (trail_) ++trail_->consequenceDepth_;
    }
    ~Consequences() {
      if (trail_) --trail_->consequenceDepth_;
    }
    Consequences(const Consequences&) = delete;
    Consequences& operator=(const Consequences&) = delete;

   private:
    InputTrail* trail_;
  };

 protected:
  bool insideConsequence() const { return consequenceDepth_ > 0; }

 private:
  int consequenceDepth_ = 0;
};

// A finger on a thing in the world (a barrel): every active component of the object hears the
// tap, as the window's tap through the camera and the console's `tap` deliver it.
void raiseTap(World& world, SceneObject& object);

}  // namespace dm
