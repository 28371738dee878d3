// Enemy: a target that vanishes when a "bullet" object touches it.
#pragma once

#include "engine/core/component.h"

namespace dm {

class Enemy : public Component {
  DM_COMPONENT(Enemy)
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace dm
