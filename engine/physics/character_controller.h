// CharacterController: an upright capsule moved by displacements, sliding along walls and
// slopes, on Bullet's convex sweeps (not Bullet's own character, which rests sunk into
// floors). It is a collider too: triggers see it and rays strike it. The capsule's bottom
// is `center.y − height / 2` above the object's origin.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace dm {

class CharacterController : public Collider {
  DM_COMPONENT(CharacterController)
 public:
  CharacterController();

  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  // degrees; steeper surfaces are walls
  // Gap kept between the sweep and what it meets, so a capsule at rest starts its next sweep
  // clear of the floor. The swept capsule is this much thinner than the real one, so the
  // real capsule rests exactly on the floor.
  float skinWidth = 0.01f;
  LayerMask mask = kAllLayers;  // layers that block the capsule

  // Moves by `displacement` (world units, not per second) with collide-and-slide. Returns
  // the CollisionFlags of what it touched on the way.
  unsigned move(const glm::vec3& displacement);
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  unsigned collisionFlags() const { return flags_; }
  // What the last move achieved, per second of the time of the step or frame it ran in.
  const glm::vec3& velocity() const { return velocity_; }

  void setHeight(float h);
  void setRadius(float r);
  void setCenter(const glm::vec3& c);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

 private:
  unsigned flags_ = kCollidedNone;
  glm::vec3 velocity_{0.0f};
};

}  // namespace dm
