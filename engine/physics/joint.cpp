#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace dm {

Joint::Joint() = default;

Joint::~Joint() {
  if (physics_) physics_->removeJoint(*this);
}

void Joint::connect(RigidBody* other) {
  connectedBody = other;
  if (!physics_) return;
  PhysicsWorld* p = physics_;
  p->removeJoint(*this);
  p->addJoint(*this);
}

bool Joint::tryBuild() {
  RigidBody* own = object().get<RigidBody>();
  RigidBody* other = connectedBody.get();
  if (!own || !other || own == other || !own->bulletBody() || !other->bulletBody()) return false;
  constraint_ = make(*own, *other);
  if (!constraint_) return false;
  builtA_ = own;
  builtB_ = other;
  // The joined bodies do not collide with each other (a limb and its neighbour overlap).
  physics_->bullet().addConstraint(constraint_.get(), true);
  own->wakeUp();
  other->wakeUp();
  return true;
}

void Joint::destroy() {
  if (constraint_ && physics_) physics_->bullet().removeConstraint(constraint_.get());
  constraint_.reset();
  builtA_ = builtB_ = nullptr;
}

namespace {
// `point` and `axes` (columns) in world space, expressed in a body's frame.
btTransform frameIn(const btRigidBody& body, const btTransform& world) {
  return body.getWorldTransform().inverse() * world;
}
}  // namespace

std::unique_ptr<btTypedConstraint> FixedJoint::make(RigidBody& own, RigidBody& other) const {
  // Welded where they stand now: the joint frame is the own body's pose.
  btRigidBody& a = *own.bulletBody();
  btRigidBody& b = *other.bulletBody();
  const btTransform w = a.getWorldTransform();
  return std::make_unique<btFixedConstraint>(a, b, frameIn(a, w), frameIn(b, w));
}

std::unique_ptr<btTypedConstraint> CharacterJoint::make(RigidBody& own, RigidBody& other) const {
  btRigidBody& a = *own.bulletBody();
  btRigidBody& b = *other.bulletBody();
  // Bullet's cone-twist frame: X is the twist axis, Y and Z the two swing axes.
  const glm::vec3 x = glm::normalize(glm::length(axis) > 1e-6f ? axis : glm::vec3(1, 0, 0));
  glm::vec3 y = swingAxis - x * glm::dot(swingAxis, x);
  y = glm::length(y) > 1e-6f ? glm::normalize(y) : glm::normalize(glm::cross(x, glm::vec3(0, 0, 1)));
  const glm::vec3 z = glm::cross(x, y);
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  const btTransform localA(basis, bt::v(anchor));
  const btTransform world = a.getWorldTransform() * localA;
  auto joint = std::make_unique<btConeTwistConstraint>(a, b, localA, frameIn(b, world));
  // Bullet's limit order: swing about Z, swing about Y, twist.
  joint->setLimit(glm::radians(swing2Limit), glm::radians(swing1Limit), glm::radians(twistLimit));
  return joint;
}

}  // namespace dm
