// The colliders that ride on a rigid body from the objects below it (a zombie's limbs on its
// root's kinematic body), gathered into one Bullet object per body, layer and kind (solid or
// trigger): one compound shape with a child per collider. The broadphase then tracks one mover
// per figure instead of one per limb, and a hit's child index names the limb's Collider again.
// Internal to engine/physics.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dm {

class Collider;
class RigidBody;

struct CarriedSet {
  RigidBody* body = nullptr;
  int layer = 0;
  bool trigger = false;
  // No tree over the children: a figure has a dozen, and a plain loop beats keeping a tree
  // up to date while every limb swings.
  btCompoundShape shape{false};
  btCollisionObject object;
  std::vector<Collider*> members;  // child i of the shape is members[i]
  // The body's pose the object was last placed at.
  glm::vec3 bodyPosition{0.0f};
  glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 bodyScale{1.0f};
};

}  // namespace dm
