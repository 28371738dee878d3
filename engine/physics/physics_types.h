// The vocabulary the game sees from physics: layer masks, how pushes are applied, and what a
// ray hit or a contact tells. Pointers in these records are valid until the end of the frame
// in which they were made (objects and components are freed only when the frame ends); keep a
// dm::Ref to hold on to one for longer.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace dm {

class Collider;
class RigidBody;
class SceneObject;

// One bit per named layer (dm::layerNamed).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// How a push is applied to a rigid body.
enum class ForceMode {
  Force,           // a continuous force (newtons) acting for the next physics step
  Impulse,         // an instant change of momentum (newton seconds)
  Acceleration,    // like Force, ignoring mass
  VelocityChange,  // like Impulse, ignoring mass
};

// Whether a query sees trigger colliders.
enum class TriggerQuery { Ignore, Include };

struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* body = nullptr;      // the rigid body the collider belongs to, if any
  SceneObject* object = nullptr;  // the collider's object
  // Interpolated texture coordinate of the struck triangle (mesh colliders with texture
  // coordinates); (0, 0) otherwise.
  glm::vec2 textureCoord{0.0f};
  int triangleIndex = -1;  // mesh colliders only
};

// What one side of a touching pair is told about the other.
struct Contact {
  Collider* thisCollider = nullptr;
  Collider* collider = nullptr;   // the other collider
  SceneObject* object = nullptr;  // the other collider's object
  RigidBody* body = nullptr;      // the other collider's rigid body, if any
  glm::vec3 point{0.0f};          // a contact point in world space
  glm::vec3 normal{0.0f};         // unit, pointing from the other collider toward this one
  glm::vec3 relativeVelocity{0.0f};  // the other's velocity minus this one's, at the point
};

// Which sides of the capsule a character move touched.
enum CollisionFlags : unsigned {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

}  // namespace dm
