// SubsystemMember: the base of components that belong to a subsystem while they are active
// and enabled (colliders, bodies and joints to physics; agents to navigation). The activated
// moment joins the subsystem, making it on first use; the deactivated moment leaves it. The
// subsystem keeps its own note of membership, so `Leave` must ignore a component that is not
// (or no longer) one of its members:
//   class RigidBody : public SubsystemMember<PhysicsWorld, RigidBody, &PhysicsWorld::addBody,
//                                            &PhysicsWorld::removeBody> { ... };
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace dm {

template <class S, class Self, void (S::*Join)(Self&), void (S::*Leave)(Self&)>
class SubsystemMember : public Component {
 public:
  void onActivate() override { (this->world().template subsystem<S>().*Join)(self()); }
  void onDeactivate() override {
    // A subsystem never made has no members to let go.
    if (S* s = this->world().template findSubsystem<S>()) (s->*Leave)(self());
  }

 protected:
  SubsystemMember() = default;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace dm
