// Joints: connect the rigid body on their own object to another body. A fixed joint welds the
// two where they stand when it is made; a character joint is a ball joint with a cone of
// swing and a twist limit (ragdoll limbs). Removing or disabling the component removes the
// joint; a joint whose bodies are not both active waits until they are.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/subsystem_member.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"

class btTypedConstraint;

namespace dm {

class RigidBody;

class Joint : public SubsystemMember<PhysicsWorld, Joint, &PhysicsWorld::addJoint,
                                      &PhysicsWorld::removeJoint> {
 public:
  ~Joint() override;

  Ref<RigidBody> connectedBody;

  // Connects to another body now (or waits until both are active).
  void connect(RigidBody* other);
  bool isBuilt() const { return constraint_ != nullptr; }
  btTypedConstraint* bulletConstraint() const { return constraint_.get(); }

 protected:
  Joint();
  virtual std::unique_ptr<btTypedConstraint> make(RigidBody& own, RigidBody& other) const = 0;

 private:
  friend class PhysicsWorld;
  bool tryBuild();
  void destroy();

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  RigidBody* builtA_ = nullptr;
  RigidBody* builtB_ = nullptr;
};

class FixedJoint : public Joint {
  DM_COMPONENT(FixedJoint)

 protected:
  std::unique_ptr<btTypedConstraint> make(RigidBody& own, RigidBody& other) const override;
};

class CharacterJoint : public Joint {
  DM_COMPONENT(CharacterJoint)
 public:
  glm::vec3 anchor{0.0f};                 // in the own object's axes
  glm::vec3 axis{1.0f, 0.0f, 0.0f};       // twist axis, own axes
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  // own axes
  float twistLimit = 20.0f;   // degrees either way about `axis`
  float swing1Limit = 40.0f;  // degrees about `swingAxis`
  float swing2Limit = 40.0f;  // degrees about axis × swingAxis

 protected:
  std::unique_ptr<btTypedConstraint> make(RigidBody& own, RigidBody& other) const override;
};

}  // namespace dm
