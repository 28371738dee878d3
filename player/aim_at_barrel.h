// AimAtBarrel: on an explosive barrel's zone (a trigger around it). When the player walks in
// and the barrel has not burst, the aim assistance leaves the zombies for the barrel's aim point
// (its first child) until the blast, and the barrel tutorial is marked seen ("BarrelTutorial").
#pragma once

#include "engine/core/component.h"

namespace dm {

class AimAtBarrel : public Component {
  DM_COMPONENT(AimAtBarrel)
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace dm
