#include "player/shell_case.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"

namespace dm {

namespace {
// Below this falling speed a bounce is not worth showing: the case settles at once.
constexpr float kSettleSpeed = 0.05f;
}  // namespace

void ShellCase::launch(const glm::vec3& velocity, const glm::vec3& spin) {
  const SceneObject& o = object();
  velocity_ = o.rotation() * velocity;
  setSpin(glm::radians(spin));
  from_ = o.position();
  groundKnown_ = hasGround_ = false;
  phase_ = Phase::Flying;
}

void ShellCase::onPhysicsStep() {
  if (groundKnown_ || phase_ == Phase::Resting) return;
  RayHit hit;
  hasGround_ = world().subsystem<PhysicsWorld>().raycast(from_, -math::kUp, groundRange, mask, hit);
  ground_ = hasGround_ ? hit.point.y + rest : from_.y - groundRange;
  groundKnown_ = true;
}

void ShellCase::onActivate() {
  phase_ = Phase::Resting;
  groundKnown_ = false;
}

void ShellCase::setSpin(const glm::vec3& spin) {
  spin_ = spin;
  spinRate_ = glm::length(spin);
  spinAxis_ = spinRate_ > 0.0f ? spin / spinRate_ : glm::vec3(0.0f);
  turnTime_ = 0.0f;  // the turn a frame makes is worked out again
}

const glm::quat& ShellCase::turnIn(float dt) {
  // A steady frame rate turns the case by the same amount every frame: worked out once.
  if (dt != turnTime_) {
    turnTime_ = dt;
    turn_ = glm::angleAxis(spinRate_ * dt, spinAxis_);
  }
  return turn_;
}

void ShellCase::onFrame() {
  if (phase_ == Phase::Resting) return;
  const float dt = clock().frameTime;
  if (dt <= 0.0f) return;
  SceneObject& o = object();
  velocity_.y -= gravity * dt;
  glm::vec3 p = o.position() + velocity_ * dt;
  glm::quat r = o.rotation();
  if (spinRate_ * dt > 0.0f) r = r * turnIn(dt);  // normalised as it is set
  if (groundKnown_ && p.y <= ground_ && velocity_.y < 0.0f) {
    p.y = ground_;
    const float up = -velocity_.y * bounce;
    if (phase_ == Phase::Flying && up > kSettleSpeed && hasGround_) {
      velocity_ = {velocity_.x * bounce, up, velocity_.z * bounce};
      setSpin(spin_ * bounce);
      phase_ = Phase::Bounced;
    } else {
      // Settled: lying flat on the ground, turned only about the up axis.
      const glm::vec3 along = r * glm::vec3(0.0f, 0.0f, 1.0f);
      const float yaw = std::atan2(along.x, along.z);
      r = glm::angleAxis(yaw, math::kUp);
      velocity_ = glm::vec3(0.0f);
      setSpin(glm::vec3(0.0f));
      phase_ = Phase::Resting;
    }
  }
  // A case flies loose in the world (its pool takes it out from under whatever held it), so
  // its own place is its place in the world.
  if (!o.parent()) {
    o.setLocalPosition(p);
    o.setLocalRotation(r);
  } else {
    o.setPositionAndRotation(p, r);
  }
}

}  // namespace dm
