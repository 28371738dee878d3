// Lightflicker: a failing lamp. Every frame it sets the light on its object to a brightness
// between its two bounds, following smooth noise over game time, so the lamp wavers and
// stands still while the game is paused. Each lamp draws its own offset into the noise when it
// starts, so lamps side by side do not flicker in step. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Light;

class Lightflicker : public Component {
  DM_COMPONENT(Lightflicker)
 public:
  float minFlickerIntensity = 0.5f;
  float maxFlickerIntensity = 2.5f;

  void onStart() override;
  void onFrame() override;

  // Where this lamp reads the noise along its first axis (drawn once, 0 to 6).
  float offset() const { return randomintensity; }

  static void reflect(TypeBuilder<Lightflicker>& t) {
    t.field("minFlickerIntensity", &Lightflicker::minFlickerIntensity);
    t.field("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity);
    t.field("randomintensity", &Lightflicker::randomintensity);
  }

 private:
  float randomintensity = 0.0f;
  Ref<Light> mylight;
};

}  // namespace dm
