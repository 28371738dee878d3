// CameraLook: the camera's pitch, on the recoil-camera object. Turns the object about its own
// x axis from the "LookY" control (degrees up this frame), held between two clamps, and
// answers "dorecoil" (float amount): a kick of amount x frame time x 20 degrees up.
#pragma once

#include "engine/core/component.h"

namespace dm {

class CameraLook : public Component {
  DM_COMPONENT(CameraLook)
 public:
  float sensitivity = 1.0f;  // multiplies the look control
  float minimumX = -70.0f;   // lowest pitch, degrees (looking down)
  float maximumX = 80.0f;    // highest pitch, degrees (looking up)
  float rotationX = 0.0f;    // the pitch now, degrees; guns add their kick here

  void dorecoil(float amount);
  // Sets the pitch at once, within the clamps (the console's lookat).
  void setPitch(float degrees);

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<CameraLook>& t);

 private:
  void apply();
};

}  // namespace dm
