#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace dm {

namespace {

// Slides per move: one for the motion, the rest for the surfaces it is turned along (floor,
// then a wall, then a corner).
constexpr int kMaxSlides = 4;
// Below this length a leftover of the move is dropped.
constexpr float kMinMove = 1e-5f;

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btCollisionObject* self, LayerMask m, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(self), mask(m) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o == self) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;  // triggers
    return (static_cast<LayerMask>(p->m_collisionFilterGroup) & mask) != 0;
  }
  const btCollisionObject* self;
  LayerMask mask;
};

}  // namespace

CharacterController::CharacterController() { selfMoving_ = true; }

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const glm::vec3&) const {
  // Object scale is ignored: the capsule is what radius and height say.
  const float r = std::max(0.01f, radius);
  return std::make_unique<btCapsuleShape>(r, std::max(0.0f, height - 2.0f * r));
}

void CharacterController::setHeight(float h) {
  height = std::max(h, 0.02f);
  refresh();
}

void CharacterController::setRadius(float r) {
  radius = std::max(r, 0.01f);
  refresh();
}

void CharacterController::setCenter(const glm::vec3& c) {
  center = c;
  refresh();
}

unsigned CharacterController::move(const glm::vec3& displacement) {
  SceneObject& o = object();
  const float dt = clock().deltaTime();
  if (!registered() || !standalone_) {
    // Not in the physics world (disabled): the move cannot collide; it goes through as asked.
    o.translate(displacement);
    flags_ = kCollidedNone;
    velocity_ = dt > 0.0f ? displacement / dt : glm::vec3(0.0f);
    return flags_;
  }
  PhysicsWorld& physics = *physics_;
  physics.sync();

  const float r = std::max(0.01f, radius);
  const float skin = std::clamp(skinWidth, 0.001f, r * 0.5f);
  // Thinner by the skin: with the sweep kept `skin` clear, the real capsule just touches.
  btCapsuleShape sweep(r - skin, std::max(0.0f, height - 2.0f * r));
  const float cosSlope = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 89.0f)));

  const glm::vec3 start = o.position() + center;
  glm::vec3 pos = start;
  glm::vec3 remaining = displacement;
  unsigned flags = kCollidedNone;
  const btQuaternion upright = btQuaternion::getIdentity();
  for (int i = 0; i < kMaxSlides; ++i) {
    const float len = glm::length(remaining);
    if (len < kMinMove) break;
    const glm::vec3 target = pos + remaining;
    const btTransform from(upright, bt::v(pos)), to(upright, bt::v(target));
    SweepCallback cb(standalone_.get(), mask, from.getOrigin(), to.getOrigin());
    physics.bullet().convexSweepTest(&sweep, from, to, cb);
    if (!cb.hasHit()) {
      pos = target;
      break;
    }
    const glm::vec3 dir = remaining / len;
    const float travel = cb.m_closestHitFraction * len;
    glm::vec3 n = glm::normalize(bt::v(cb.m_hitNormalWorld));
    // Up to the touch, then back out along the surface's normal by the skin: the swept
    // capsule stays `skin` clear (so the next sweep starts free) and the real one touches.
    pos += dir * travel + n * skin;
    glm::vec3 rest = dir * (len - travel);
    if (n.y >= cosSlope) {
      flags |= kCollidedBelow;
      // Standing on walkable ground: the downward part of the move is spent, the rest follows
      // the ground's slope (so a capsule at rest does not creep down a slope).
      rest.y = std::max(rest.y, 0.0f);
    } else if (n.y <= -cosSlope) {
      flags |= kCollidedAbove;
    } else {
      flags |= kCollidedSides;
      // Too steep to walk: treat it as an upright wall, so it cannot be climbed.
      glm::vec3 flat(n.x, 0.0f, n.z);
      if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
    }
    const float into = glm::dot(rest, n);
    if (into < 0.0f) rest -= n * into;
    remaining = rest;
  }
  o.setPosition(pos - center);
  flags_ = flags;
  velocity_ = dt > 0.0f ? (pos - start) / dt : glm::vec3(0.0f);
  return flags_;
}

}  // namespace dm
