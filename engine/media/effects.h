// Particle systems and two-point lines: what the game sets (counts emitted, emission rate,
// line ends, how a system's particles look and move); the window draws them as round soft
// billboards and ribbons. The particles themselves live in a ParticlePool, a look only:
// nothing in it ever reaches game state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

class ParticleSystem : public Component {
  DM_COMPONENT(ParticleSystem)
 public:
  float emissionRate = 0.0f;  // particles a second while playing
  float lifetime = 1.0f;      // seconds a particle lives
  float startSize = 0.2f;
  float startSpeed = 2.0f;
  glm::vec4 color{1.0f};
  bool playOnStart = true;

  // How the particles look over their life. Each particle fades out as it ages on top of the
  // colours below.
  float endSize = -1.0f;          // metres across at the end of a life; below 0: startSize throughout
  glm::vec4 endColor{-1.0f};      // the colour it turns to; alpha below 0: `color` throughout
  bool additive = false;          // adds light to what lies behind (fire, flashes, sparks): drawn after the rest
  float softness = 0.5f;          // 0: a hard-rimmed drop, 1: a puff that fades from its middle
  float gravity = 3.0f;           // m/s² pulling down; below 0 the particles rise (smoke, heat)
  float drag = 0.0f;              // share of its speed a particle loses a second (a puff settling into a drift)
  float variation = 0.0f;         // 0..1: how far each particle's size and speed stray at random

  void emit(int count);
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  std::uint64_t emitted() const { return emitted_; }
  // Particles alive now (approximate: emitted within the last lifetime).
  int alive() const;

  void onStart() override {
    if (playOnStart) playing_ = true;
  }
  void onFrame() override;

 private:
  bool playing_ = false;
  std::uint64_t emitted_ = 0;
  float carry_ = 0.0f;
  // A small ring of recent bursts: (game time, count).
  struct Burst {
    double at;
    int count;
  };
  Burst recent_[16]{};
  int next_ = 0;
};

class LineRenderer : public Component {
  DM_COMPONENT(LineRenderer)
 public:
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};
  bool worldSpace = true;
  float width = 0.02f;
  glm::vec4 color{1.0f, 0.9f, 0.6f, 1.0f};
};

// One particle in flight, with its system's look copied in: it flies on after its system is gone.
struct Particle {
  glm::vec3 position{0.0f}, velocity{0.0f};
  glm::vec4 color{1.0f}, endColor{1.0f};
  float size = 0.0f, endSize = 0.0f;
  float age = 0.0f, life = 0.0f;  // seconds; a slot whose age has reached its life is free
  float gravity = 0.0f, drag = 0.0f, softness = 0.0f;
  int layer = 0;
  bool additive = false;

  bool alive() const { return age < life; }
  float progress() const { return age / life; }  // 0 at birth, 1 at death
  float sizeNow() const { return size + (endSize - size) * progress(); }
  // Its colour now, faded out over its life.
  glm::vec4 colorNow() const;
};

// The particles a window shows: a fixed ring of slots. A burst takes the next slots round the
// ring, so when bursts pile up the oldest particles give way one for one, at no cost; nothing
// is allocated after it is made. Its random numbers are its own, never the game's.
class ParticlePool {
 public:
  explicit ParticlePool(std::size_t capacity = 4096);

  // Throws `count` particles of `system` from its object's position, each along a random
  // direction leaning toward the object's up axis.
  void burst(const ParticleSystem& system, int count);
  // Ages and moves every particle by `dt` seconds.
  void update(float dt);

  // The slots in use so far; dead ones among them read !alive().
  const std::vector<Particle>& slots() const { return slots_; }
  std::size_t capacity() const { return capacity_; }
  std::size_t aliveCount() const;

 private:
  float nextRandom();

  std::size_t capacity_;
  std::vector<Particle> slots_;
  std::size_t next_ = 0;  // the slot the next particle takes
  std::uint32_t randomState_ = 0x9e3779b9u;
};

}  // namespace dm
