// MeleeRay: the game's hit-scan firer as a melee weapon sees it. One call is one swing's ray.
#pragma once

#include "engine/core/component.h"

namespace dm {

class MeleeRay : public Component {
 public:
  virtual void fireMelee() = 0;

 protected:
  MeleeRay() = default;
};

}  // namespace dm
