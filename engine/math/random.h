// The game's one random source. Seeded, with our own mapping from the generator's bits to
// ranges (no standard library distribution), so a seed reproduces a run with any compiler
// and standard library.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace dm {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint64_t next();                 // 64 raw bits
  int range(int min, int max);          // [min, max); min when max <= min
  float range(float min, float max);    // [min, max], both ends reachable
  float value();                        // [0, 1]
  glm::vec3 insideUnitSphere();
  glm::vec3 onUnitSphere();             // a unit vector
  // Where the generator stands: two sources with the same fingerprint draw the same numbers.
  std::uint64_t fingerprint() const { return state_[0] ^ (state_[1] << 1) ^ (state_[2] << 2) ^ (state_[3] << 3); }

 private:
  std::uint64_t state_[4];
};

}  // namespace dm
