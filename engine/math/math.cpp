#include "engine/math/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtx/quaternion.hpp>

namespace dm::math {

namespace {

// Below this length a vector has no usable direction.
constexpr float kTinyLength = 1e-6f;

float wrapDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  float f = static_cast<float>(d);
  // -1e-9 wraps to 360 - 1e-9, which rounds to 360 in float: that is 0.
  if (f >= 360.0f) f = 0.0f;
  return f;
}

}  // namespace

float moveToward(float current, float target, float maxDelta) {
  // A negative step is treated as none: moving toward never pushes away.
  const float step = std::max(maxDelta, 0.0f);
  const float diff = target - current;
  if (std::fabs(diff) <= step) return target;
  return current + std::copysign(step, diff);
}

glm::vec3 moveToward(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  const glm::vec3 diff = target - current;
  const float dist = glm::length(diff);
  const float step = std::max(maxDistance, 0.0f);
  if (dist <= step || dist == 0.0f) return target;
  return current + diff * (step / dist);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
  const float u = clamp01(t);
  // q and -q are the same rotation; flipping b when the two point apart takes the short way.
  const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
  const glm::quat mix = a * (1.0f - u) + end * u;
  const float len = glm::length(mix);
  if (len < kTinyLength) return a;
  return mix / len;
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  const float u = clamp01(t);
  const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(glm::slerp(a, end, u));
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
  const float len = glm::length(direction);
  if (!(len > kTinyLength)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 forward = direction / len;
  const glm::vec3 side = glm::cross(forward, up);
  const float sideLen = glm::length(side);
  const float upLen = glm::length(up);
  // Within about 0.006 degrees of `up` the cross product has no trustworthy direction.
  if (!(upLen > kTinyLength) || sideLen < 1e-4f * upLen) {
    // Looking along `up` (or with no up at all): the smallest turn that brings -Z onto the
    // direction, which for straight up or down is a pure pitch.
    return glm::normalize(glm::rotation(kForward, forward));
  }
  const glm::vec3 right = side / sideLen;
  const glm::vec3 trueUp = glm::cross(right, forward);
  const glm::mat3 basis(right, trueUp, -forward);  // columns: X, Y, Z
  return glm::normalize(glm::quat_cast(basis));
}

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
  const float len = glm::length(axis);
  if (!(len > kTinyLength)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

glm::quat fromEuler(const glm::vec3& degrees) {
  return angleAxis(degrees.y, kUp) * angleAxis(degrees.x, kRight) *
         angleAxis(degrees.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::vec3 toEuler(const glm::quat& q) {
  // For R = Ry(yaw) * Rx(pitch) * Rz(roll), with m(row, column):
  //   m(1,2) = -sin(pitch)
  //   m(0,2) = sin(yaw) cos(pitch),  m(2,2) = cos(yaw) cos(pitch)
  //   m(1,0) = cos(pitch) sin(roll), m(1,1) = cos(pitch) cos(roll)
  // Worked in double from the unit quaternion so the round trip keeps float precision.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  if (n > 0.0) {
    w /= n;
    x /= n;
    y /= n;
    z /= n;
  }
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m20 = 2.0 * (x * z - w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  const double sinPitch = std::clamp(-m12, -1.0, 1.0);
  const double pitch = std::asin(sinPitch);
  double yaw;
  double roll;
  if (std::fabs(sinPitch) < 0.9999999) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return {wrapDegrees(pitch * kToDegrees), wrapDegrees(yaw * kToDegrees),
          wrapDegrees(roll * kToDegrees)};
}

float angle(const glm::vec3& a, const glm::vec3& b) {
  if (!(glm::length(a) > kTinyLength) || !(glm::length(b) > kTinyLength)) return 0.0f;
  // atan2 of sine and cosine stays exact near 0 and 180 degrees, where acos loses digits.
  const float s = glm::length(glm::cross(a, b));
  const float c = glm::dot(a, b);
  return glm::degrees(std::atan2(s, c));
}

float angle(const glm::quat& a, const glm::quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

float deltaAngle(float current, float target) {
  double d = std::fmod(static_cast<double>(target) - static_cast<double>(current), 360.0);
  if (d < 0.0) d += 360.0;  // [0, 360)
  if (d > 180.0) d -= 360.0;  // (-180, 180]
  return static_cast<float>(d);
}

double roundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  const double down = std::floor(v);
  const double frac = v - down;  // exact for every double
  if (frac < 0.5) return down;
  if (frac > 0.5) return down + 1.0;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

int roundToInt(float v) {
  if (std::isnan(v)) return 0;
  const double r = roundHalfEven(static_cast<double>(v));
  constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(r, lo, hi));
}

namespace {

// A fixed shuffle of 0..255, made once at compile time by a Fisher-Yates pass driven by a
// splitmix64 stream: the noise is the same in every build and on every platform.
struct Permutation {
  std::array<std::uint8_t, 512> p{};
  constexpr Permutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i) base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint64_t s = 0x44656164u;  // any fixed seed; changing it changes every lamp's flicker
    for (int i = 255; i > 0; --i) {
      std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      z ^= z >> 31;
      const auto j = static_cast<std::size_t>(z % static_cast<std::uint64_t>(i + 1));
      const std::uint8_t t = base[static_cast<std::size_t>(i)];
      base[static_cast<std::size_t>(i)] = base[j];
      base[j] = t;
    }
    for (std::size_t i = 0; i < 512; ++i) p[i] = base[i & 255];
  }
};

constexpr Permutation kPerm{};

float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Eight gradient directions: the four axes and the four diagonals.
float gradient(std::uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

float perlin(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  // The lattice repeats every 256 cells; wrapping through int64 keeps far coordinates valid.
  const auto xi = static_cast<std::size_t>(static_cast<std::int64_t>(fx) & 255);
  const auto yi = static_cast<std::size_t>(static_cast<std::int64_t>(fy) & 255);
  const float dx = x - fx;
  const float dy = y - fy;
  const float u = fade(dx);
  const float v = fade(dy);
  const auto& p = kPerm.p;
  const std::uint8_t aa = p[p[xi] + yi];
  const std::uint8_t ab = p[p[xi] + yi + 1];
  const std::uint8_t ba = p[p[xi + 1] + yi];
  const std::uint8_t bb = p[p[xi + 1] + yi + 1];
  const float bottom = lerp(gradient(aa, dx, dy), gradient(ba, dx - 1.0f, dy), u);
  const float top = lerp(gradient(ab, dx, dy - 1.0f), gradient(bb, dx - 1.0f, dy - 1.0f), u);
  const float n = bottom + (top - bottom) * v;  // about [-1, 1]
  return clamp01(0.5f + 0.5f * n);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // A critically damped spring with angular frequency omega = 2 / smoothTime, stepped with
  // the usual rational approximation of exp(-omega dt):
  //   e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3),  x = omega dt
  //   change = current - target,  temp = (velocity + omega change) dt
  //   velocity' = (velocity - omega temp) e,  result = target + (change + temp) e
  // and the result never passes the target (velocity then 0).
  if (!(dt > 0.0f)) return current;
  const float time = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / time;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  const float before = target - current;
  if ((before > 0.0f && result > target) || (before < 0.0f && result < target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

}  // namespace dm::math
