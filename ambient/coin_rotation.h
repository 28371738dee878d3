// CoinRotation: spins its object about the world's vertical axis by `rotation` degrees every
// frame, as a pickup on display does. The step counts frames, not seconds, so it turns on
// while game time stands still and its speed follows the frame rate. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"

namespace dm {

class CoinRotation : public Component {
  DM_COMPONENT(CoinRotation)
 public:
  float rotation = 0.0f;  // degrees per frame

  void onFrame() override;

  static void reflect(TypeBuilder<CoinRotation>& t) { t.field("rotation", &CoinRotation::rotation); }
};

}  // namespace dm
