// ShootHandler: tap-to-hit testing. A press of the primary pointer casts a ray from the main
// camera through it, 100 units against every layer, and names what it struck on the debug log
// ("You selected the ..."); a zombie's gore region struck takes the impact. Each press is acted
// on once, in the frame after it. The back key outside a mission loads the first scene; in a
// mission it is the mission's own pause.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

inline constexpr float kShootHandlerRange = 100.0f;

class ShootHandler : public Component {
  DM_COMPONENT(ShootHandler)
 public:
  // The primary pointer went down at `screen01` ([0, 1]², origin top-left). The window's presses
  // on no button or picture arrive through the controls' taps, read each frame.
  void pointerPressed(glm::vec2 screen01);

  void onFrame() override;

 private:
  glm::vec2 pressedAt_{0.0f};
  bool pressed_ = false;
};

}  // namespace dm
