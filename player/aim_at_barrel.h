// AimAtBarrel: on an explosive barrel's zone (a trigger around it). When the player walks in
// and the barrel has not burst, the aim assistance leaves the zombies for the barrel's aim point
// (its first child) until the blast, and the barrel tutorial is marked seen ("BarrelTutorial").
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class AimAtBarrel : public Component {
  DM_COMPONENT(AimAtBarrel)
 public:
  // Above 0: the zone is this sphere around the object, watched against the "Player"-tagged
  // object each frame rather than through a trigger collider.
  float radius = 0.0f;

  void onTriggerEnter(Collider& other) override;
  void onFrame() override;

  static void reflect(TypeBuilder<AimAtBarrel>& t) { t.field("radius", &AimAtBarrel::radius); }

 private:
  void playerEntered();
  ObjectRef player_;
  bool inside_ = false;
};

}  // namespace dm
