// xoshiro256** seeded through splitmix64. Every mapping from bits to a range is our own and
// uses only exact integer steps or single IEEE operations, so a seed gives the same numbers
// on every compiler, standard library and processor.
#include "engine/math/random.h"

#include <algorithm>
#include <cmath>

namespace dm {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
constexpr double kUnitSteps = 16777215.0;

}  // namespace

void Random::reseed(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (std::uint64_t& word : state_) word = splitmix64(x);
  // splitmix64 never yields four zero words in a row, but the generator would be stuck at
  // zero forever if it did.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-and-reject: maps 32 random bits onto [0, span) with no modulo bias.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  std::uint64_t m = (next() >> 32) * span;
  std::uint64_t low = m & 0xffffffffULL;
  if (low < span) {
    const std::uint64_t threshold = (0x100000000ULL - span) % span;
    while (low < threshold) {
      m = (next() >> 32) * span;
      low = m & 0xffffffffULL;
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float min, float max) {
  const double steps = static_cast<double>(next() >> 40);  // the top 24 bits
  // One exact product, one division, one addition: nothing a compiler may fuse differently.
  const double spread = static_cast<double>(max) - static_cast<double>(min);
  const double r = static_cast<double>(min) + (spread * steps) / kUnitSteps;
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  return std::clamp(static_cast<float>(r), lo, hi);
}

float Random::value() { return range(0.0f, 1.0f); }

glm::vec3 Random::insideUnitSphere() {
  // Rejection from the cube keeps the points uniform in the ball. Squares of floats are exact
  // in double, so the accept test cannot differ between platforms. About half the draws pass.
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    const double xd = x, yd = y, zd = z;
    if (xd * xd + yd * yd + zd * zd <= 1.0) return {x, y, z};
  }
}

glm::vec3 Random::onUnitSphere() {
  // A point of the ball pushed out to the surface. Points very near the centre are drawn
  // again: their direction would carry little precision.
  for (;;) {
    const glm::vec3 p = insideUnitSphere();
    const double xd = p.x, yd = p.y, zd = p.z;
    const double len2 = xd * xd + yd * yd + zd * zd;
    if (len2 < 1e-4) continue;
    const double len = std::sqrt(len2);
    return {static_cast<float>(xd / len), static_cast<float>(yd / len),
            static_cast<float>(zd / len)};
  }
}

}  // namespace dm
