// ZombiePose: moves a zombie figure's joints for the clip its AnimationPlayer plays: the
// shambling walk and the run, the idle sway, the attack's wind-up and swing, the stagger, the
// block and the fall. The figure's parts hang from their joints (the part's origin is where
// it turns), found by name under the root once it starts. Sends and answers nothing.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class AnimationPlayer;

// The joints of a zombie figure, by the part that turns there.
enum class ZombieJoint : int {
  Body,  // everything above the feet: the fall turns it
  Torso,
  Head,
  UpperArmLeft,
  UpperArmRight,
  LowerArmLeft,
  LowerArmRight,
  UpperLegLeft,
  UpperLegRight,
  LowerLegLeft,
  LowerLegRight,
  Count,
};
const char* jointName(ZombieJoint j);

class ZombiePose : public Component {
  DM_COMPONENT(ZombiePose)
 public:
  float stride = 28.0f;     // degrees the legs swing either way while walking (running: 1.5 times)
  float armReach = 80.0f;   // degrees the arms are raised ahead of the body, reaching for the player
  float stoop = 12.0f;      // degrees the torso leans forward
  float swingDegrees = 150.0f;  // how high the arms go before an attack's blow comes down

  void onStart() override;
  void onFrame() override;

 private:
  void set(ZombieJoint j, float pitch, float yaw = 0.0f, float roll = 0.0f);

  Ref<AnimationPlayer> animation_;
  std::array<ObjectRef, static_cast<int>(ZombieJoint::Count)> joints_;
  float sway_ = 0.0f;  // its own phase, so a horde does not move in step
};

}  // namespace dm
