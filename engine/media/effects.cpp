#include "engine/media/effects.h"

#include <algorithm>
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

glm::vec4 Particle::colorNow() const {
  const float t = progress();
  glm::vec4 c = color + (endColor - color) * t;
  c.a *= 1.0f - t;
  return c;
}

ParticlePool::ParticlePool(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  slots_.reserve(capacity_);
}

float ParticlePool::nextRandom() {
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  return static_cast<float>(randomState_ & 0xffffff) / 16777215.0f;
}

void ParticlePool::burst(const ParticleSystem& s, int count) {
  if (count <= 0) return;
  // More than the ring holds would only overwrite itself: a ring's worth is thrown.
  const std::size_t n = std::min(static_cast<std::size_t>(count), capacity_);
  const SceneObject& o = s.object();
  const glm::vec3 origin = o.position();
  const glm::vec3 lean = o.up() * 0.5f;
  const float variation = std::clamp(s.variation, 0.0f, 1.0f);
  Particle p;
  p.color = s.color;
  p.endColor = s.endColor.a < 0.0f ? s.color : s.endColor;
  p.life = std::max(s.lifetime, 0.01f);
  p.gravity = s.gravity;
  p.drag = std::max(s.drag, 0.0f);
  p.softness = std::clamp(s.softness, 0.0f, 1.0f);
  p.layer = o.layer();
  p.additive = s.additive;
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 dir{nextRandom() * 2.0f - 1.0f, nextRandom() * 2.0f - 1.0f, nextRandom() * 2.0f - 1.0f};
    dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(0, 1, 0);
    // Each particle strays by up to `variation` of the system's size and speed, either way.
    const float sizeScale = 1.0f + variation * (nextRandom() * 2.0f - 1.0f);
    const float speedScale = 1.0f + variation * (nextRandom() * 2.0f - 1.0f);
    p.position = origin;
    p.velocity = (dir + lean) * (s.startSpeed * speedScale);
    p.size = s.startSize * sizeScale;
    p.endSize = (s.endSize < 0.0f ? s.startSize : s.endSize) * sizeScale;
    if (slots_.size() < capacity_) {
      slots_.push_back(p);
    } else {
      slots_[next_] = p;  // the oldest particle gives way
    }
    next_ = (next_ + 1) % capacity_;
  }
}

void ParticlePool::update(float dt) {
  for (Particle& p : slots_) {
    if (!p.alive()) continue;
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
  }
}

std::size_t ParticlePool::aliveCount() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Particle& p) { return p.alive(); }));
}

}  // namespace dm
