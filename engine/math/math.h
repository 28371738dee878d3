// Math with the semantics the game uses, on GLM. Angles are in degrees unless a name says
// otherwise.
//
// Euler angles: (x = pitch, y = yaw, z = roll) in degrees, applied roll first, then pitch,
// then yaw: q = yaw(Y) * pitch(X) * roll(Z). With forward -Z and up +Y, a positive pitch
// looks up and a positive yaw turns to the left (counter-clockwise seen from above).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dm::math {

inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, -1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

float moveToward(float current, float target, float maxDelta);
glm::vec3 moveToward(const glm::vec3& current, const glm::vec3& target, float maxDistance);
float lerp(float a, float b, float t);                           // t clamped to [0, 1]
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped
float inverseLerp(float a, float b, float value);                 // clamped to [0, 1]
float clamp01(float v);
glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t);  // normalised, shortest path, t clamped
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);  // spherical, shortest path, t clamped
// The rotation whose forward (-Z) points along `direction` with its up as close to `up` as
// possible; identity for a zero direction, and a sensible fallback when direction ∥ up.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up = kUp);
glm::quat fromEuler(const glm::vec3& degrees);
glm::vec3 toEuler(const glm::quat& q);                    // each in [0, 360)
glm::quat angleAxis(float degrees, const glm::vec3& axis);
float angle(const glm::vec3& a, const glm::vec3& b);       // degrees in [0, 180]; 0 if either is zero
float angle(const glm::quat& a, const glm::quat& b);       // degrees in [0, 180]
float deltaAngle(float current, float target);             // shortest signed difference, degrees
double roundHalfEven(double v);                            // 2.5 -> 2, 3.5 -> 4, -2.5 -> -2
int roundToInt(float v);                                   // half to even
float perlin(float x, float y);                            // two-dimensional noise in [0, 1]
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace dm::math
