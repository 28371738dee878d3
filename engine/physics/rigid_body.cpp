#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/carried_set.h"
#include "engine/physics/physics_world.h"

namespace dm {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  // The world lists bodies by raw pointer, so a body still registered must leave before its memory
  // goes.
  if (physics_) physics_->removeBody(*this);
}

bool RigidBody::ready(bool posed) {
  if (!physics_ || !body_) return false;
  if (posed) physics_->sync();
  return true;
}

// Bullet's flag wins over the setting because the two can differ; the setting answers only while
// there is no body.
bool RigidBody::kinematicNow() const {
  return body_ ? (body_->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0 : isKinematic;
}

void RigidBody::setKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  if (physics_) physics_->rebuildBody(*this);
}

void RigidBody::setUseGravity(bool on) {
  useGravity = on;
  if (body_) {
    // Gravity is held per body in Bullet, so switching it off means giving this one a zero vector.
    body_->setGravity(on ? bt::v(physics_->gravity()) : btVector3(0, 0, 0));
    body_->activate(true);
  }
}

void RigidBody::setMass(float m) {
  mass = m;
  if (physics_) physics_->rebuildBody(*this);
}

glm::vec3 RigidBody::velocity() const { return body_ ? bt::v(body_->getLinearVelocity()) : glm::vec3(0.0f); }
glm::vec3 RigidBody::angularVelocity() const {
  return body_ ? bt::v(body_->getAngularVelocity()) : glm::vec3(0.0f);
}
glm::vec3 RigidBody::pointVelocity(const glm::vec3& p) const {
  if (!body_) return glm::vec3(0.0f);
  // Bullet wants the point as an offset from the centre of mass in world axes, and adds spin ×
  // offset to the linear velocity. Spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  return bt::v(body_->getVelocityInLocalPoint(bt::v(p) - body_->getCenterOfMassPosition()));
}

void RigidBody::setVelocity(const glm::vec3& v) {
  if (!ready(false) || kinematicNow()) return;
  body_->activate(true);
  body_->setLinearVelocity(bt::v(v));
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  if (!ready(false) || kinematicNow()) return;
  body_->activate(true);
  body_->setAngularVelocity(bt::v(w));
}

void RigidBody::wakeUp() {
  if (body_) body_->activate(true);
}
bool RigidBody::isSleeping() const { return body_ && !body_->isActive(); }

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
  if (!ready(false) || kinematicNow()) return;
  body_->activate(true);
  const btVector3 v = bt::v(f);
  const float m = 1.0f / std::max(body_->getInvMass(), 1e-12f);
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    case ForceMode::Acceleration: body_->applyCentralForce(v * m); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(v * m); break;
  }
}

void RigidBody::addRelativeForce(const glm::vec3& f, ForceMode mode) {
  addForce(object().rotation() * f, mode);
}

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  if (!ready(true) || kinematicNow()) return;
  body_->activate(true);
  const btVector3 rel = bt::v(p) - body_->getCenterOfMassPosition();
  const float m = 1.0f / std::max(body_->getInvMass(), 1e-12f);
  switch (mode) {
    case ForceMode::Force: body_->applyForce(bt::v(f), rel); break;
    case ForceMode::Acceleration: body_->applyForce(bt::v(f) * m, rel); break;
    case ForceMode::Impulse: body_->applyImpulse(bt::v(f), rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(bt::v(f) * m, rel); break;
  }
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
  if (!ready(mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) || kinematicNow()) return;
  body_->activate(true);
  const btVector3 v = bt::v(t);
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(v); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(v); break;
    // Without mass: scale by the inertia so the angular acceleration/velocity change is `t`.
    case ForceMode::Acceleration:
      body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * v);
      break;
    case ForceMode::VelocityChange:
      body_->applyTorqueImpulse(body_->getInvInertiaTensorWorld().inverse() * v);
      break;
  }
}

void RigidBody::addRelativeTorque(const glm::vec3& t, ForceMode mode) {
  addTorque(object().rotation() * t, mode);
}

void RigidBody::addExplosionForce(float power, const glm::vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!ready(true) || kinematicNow()) return;
  const glm::vec3 com = bt::v(body_->getCenterOfMassPosition());
  const float d = glm::length(com - centre);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (d >= radius) return;
    scale = 1.0f - d / radius;
  }
  const glm::vec3 origin = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 dir = com - origin;
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  addForce(dir * (power * scale), mode);
}

}  // namespace dm
