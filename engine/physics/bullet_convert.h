// Conversions between GLM and Bullet (internal to engine/physics and engine/nav).
#pragma once

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dm::bt {

inline btVector3 v(const glm::vec3& a) { return {a.x, a.y, a.z}; }
inline glm::vec3 v(const btVector3& a) { return {a.x(), a.y(), a.z()}; }
inline btQuaternion q(const glm::quat& a) { return {a.x, a.y, a.z, a.w}; }
inline glm::quat q(const btQuaternion& a) { return {a.w(), a.x(), a.y(), a.z()}; }

// What a Bullet collision object's user index says its user pointer is.
enum Owner : int { kOwnerCollider = 1, kOwnerBody = 2, kOwnerQuery = 3, kOwnerCarried = 4 };

}  // namespace dm::bt
