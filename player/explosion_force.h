// explosionForce: on the explosion effect. When the effect starts it takes its rotation, plays
// one of its explosion sounds (never the same twice running), pushes the rigid bodies within
// `radius`, hurts each "Zombie"-tagged collider there by `damage`, and goes after `waitTime`.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/media/audio_clip.h"

namespace dm {

class Collider;

class explosionForce : public Component {
  DM_COMPONENT(explosionForce)
 public:
  float radius = 5.0f;
  float power = 200.0f;
  float waitTime = 5.0f;
  float damage = 150.0f;
  std::vector<AudioClip> explodeSounds;  // at least two; index 0 holds the one played last
  glm::vec3 myrotation{0.0f};

  void onStart() override;

  static void reflect(TypeBuilder<explosionForce>& t);

 private:
  void playSound();
};

}  // namespace dm
