// ZombiePose: moves a zombie figure's joints for the clip its AnimationPlayer plays: the
// shambling walk and the run, the idle sway, the attack's wind-up and swing, the stagger, the
// block and the fall. Each part's origin is the joint it turns at; the parts are the root's
// direct children (a flat figure keeps every transform one step from the root, which is what
// a horde's physics reads every step), and the pose chains them itself: a hand follows its
// forearm, the forearm its upper arm. The rest pose is the one they are built in. Sends and
// answers nothing.
#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class AnimationPlayer;

// The joints of a zombie figure, by the part that turns there.
// Parents come before their children.
enum class ZombieJoint : int {
  Body,  // the feet: the fall turns everything about them (no part of its own)
  Torso,
  Head,
  UpperArmLeft,
  UpperArmRight,
  LowerArmLeft,
  LowerArmRight,
  HandLeft,
  HandRight,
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
  // Farther than this from the player a figure is posed only every farFrames frames (each on
  // its own frame of the cycle): a shamble 30 m off reads the same at a third of the rate, and
  // every pose moves a dozen colliders.
  float farDistance = 20.0f;
  int farFrames = 3;

  void onStart() override;
  void onFrame() override;

 private:
  void set(ZombieJoint j, float pitch, float yaw = 0.0f, float roll = 0.0f);

  static constexpr int kJoints = static_cast<int>(ZombieJoint::Count);
  Ref<AnimationPlayer> animation_;
  std::array<ObjectRef, kJoints> joints_;
  std::array<glm::vec3, kJoints> offset_{};  // each joint from its parent's, at rest
  std::array<glm::quat, kJoints> turn_{};    // this frame's turn of each joint in its parent's axes
  float sway_ = 0.0f;
  bool held_ = false;  // the finished clip's last pose is set
  int frameSlot_ = 0;  // which frame of the far cycle is its own  // its own phase, so a horde does not move in step
};

}  // namespace dm
