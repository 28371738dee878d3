// RigidBody: puts its object under physics. Dynamic bodies are moved by the simulation and
// write their pose back to their object after every step; kinematic bodies follow their
// object and push dynamic ones aside. The body's shape is made of the solid colliders on
// its own object; its centre of mass is the object's origin.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/subsystem_member.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

class btRigidBody;
class btCompoundShape;
class btEmptyShape;

namespace dm {

class Collider;
struct CarriedSet;

class RigidBody : public SubsystemMember<PhysicsWorld, RigidBody, &PhysicsWorld::addBody,
                                          &PhysicsWorld::removeBody> {
  DM_COMPONENT(RigidBody)
 public:
  RigidBody();
  ~RigidBody() override;

  // Settings read when the body becomes active; use the setters while it is active.
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;
  float friction = 0.5f;      // against another surface the two multiply (0.5 on 0.5 slides like ice on wood)
  // Seconds a body must lie still before it sleeps (costs nothing until something moving
  // touches it). Below the physics' own 2 s for debris, which comes to rest by the dozen.
  float restBeforeSleep = 2.0f;

  void setKinematic(bool kinematic);
  void setUseGravity(bool on);
  void setMass(float m);

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(const glm::vec3& w);
  glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

  // Pushes. A kinematic or inactive body ignores them. Force and Acceleration act during the
  // next physics step only (a push from a frame hook lands in the next step).
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  // An explosion at `centre`. The push points from the explosion's origin to the body's
  // centre of mass, where the origin is `centre` lowered by `upwardsModifier` (so a positive
  // modifier lifts what it throws). Its size falls off linearly with the distance d from
  // `centre` to the body's centre of mass: power × (1 − d / radius), nothing at or beyond
  // `radius`; a radius of 0 or less means no falloff. Applied at the centre of mass (no
  // spin). A body exactly at the origin is pushed straight up.
  void addExplosionForce(float power, const glm::vec3& centre, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool registered() const { return physics_ != nullptr; }
  std::uint64_t order() const { return order_; }  // creation order
  bool kinematicNow() const;  // kinematic as simulated (a mesh body always is)
  void wakeUp();
  bool isSleeping() const;
  // Bullet's body while the body is active (joints use it); null otherwise.
  btRigidBody* bulletBody() const { return body_.get(); }

 private:
  friend class PhysicsWorld;

  // Active, with its Bullet body. A push that reads the body's pose (a point on it, its
  // inertia in world axes) brings the physics up to date first; a velocity or a push through
  // the centre of mass does not need to: a burst throwing its debris pays nothing for the
  // zombies walking around it.
  bool ready(bool posed);
  void applyMass();

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btEmptyShape> empty_;
  std::vector<Collider*> parts_;  // solid colliders making the shape, in creation order
  std::vector<std::unique_ptr<CarriedSet>> carried_;  // what rides on it, one set per layer and kind
  bool compoundShape_ = false;
  std::uint64_t order_ = 0;
  glm::vec3 writtenPosition_{0.0f};
  glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint64_t syncedStamp_ = 0;  // its object's newest transform stamp when physics last looked
};

}  // namespace dm
