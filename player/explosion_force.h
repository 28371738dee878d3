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

// Plays one of `sounds` (two or more) through the audio source on `by`'s object, or at its place
// when it has none, never the clip the scene's last explosion played; the clip just played waits
// at index 0. Fewer than two clips: silent, told once.
void playExplosionSound(Component& by, std::vector<AudioClip>& sounds);

// The bang alone, for an explosion shown without its push: one of `explodeSounds` each time its
// object is shown, taken in turn with every other explosion's in the scene.
class ExplosionSound : public Component {
  DM_COMPONENT(ExplosionSound)
 public:
  std::vector<AudioClip> explodeSounds;

  void onActivate() override { playExplosionSound(*this, explodeSounds); }
};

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
};

}  // namespace dm
