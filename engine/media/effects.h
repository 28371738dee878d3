// Particle systems and two-point lines: what the game sets (counts emitted, emission rate,
// line ends); the window draws them as billboards and lines.
#pragma once

#include <cstdint>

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

}  // namespace dm
