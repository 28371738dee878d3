/*
 * Counts emitted particles and keeps the last 16 bursts in a ring, from which alive() estimates
 * how many still live.
 */
#include "engine/media/effects.h"

#include <cmath>

#include "engine/core/world.h"

namespace dm {

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  emitted_ += static_cast<std::uint64_t>(count);
  recent_[next_] = {clock().gameTime, count};
  next_ = (next_ + 1) % 16;
}

int ParticleSystem::alive() const {
  int n = 0;
  for (const Burst& b : recent_)
    if (b.count > 0 && clock().gameTime - b.at < lifetime) n += b.count;
  return n;
}

void ParticleSystem::onFrame() {
  if (!playing_ || emissionRate <= 0.0f) return;
  carry_ += emissionRate * clock().frameTime;
  const float whole = std::floor(carry_);
  // The fraction waits for later frames: a rate of 90 over 0.05 seconds gives 4.5, so 4 go out and
  // 0.5 stays.
  if (whole >= 1.0f) {
    carry_ -= whole;
    emit(static_cast<int>(whole));
  }
}

}  // namespace dm
