// triggerdamage: a damage zone a weapon switches on and off. While `setOn`, it hurts what stays
// in its trigger (`damage` a second of contact), shows its sparks or its blood and loops its
// impact sound. Sends "Damage" (float) up the parents of flesh; hurts zombies through their
// AiAgent. Answers the trigger stay and exit moments.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class AudioSource;
class ParticleSystem;

class triggerdamage : public Component {
  DM_COMPONENT(triggerdamage)
 public:
  float damage = 5.0f;
  ObjectRef particles;       // parent of the sparks shown on anything but flesh
  ObjectRef bloodparticles;  // parent of the blood shown on flesh
  AudioClip impactsound;     // looped while something is being hurt
  Ref<AudioSource> myAudioSource;
  bool setOn = false;

  // Particles a second the shown effect emits while something is being hurt.
  static constexpr float kEmission = 10.0f;

  void onStart() override;
  void onFrame() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void reflect(TypeBuilder<triggerdamage>& t);

 private:
  void quiet();
  void startSound();
  static void setRate(const std::vector<Ref<ParticleSystem>>& systems, float rate);

  // The particle systems under each parent, found once when the zone starts.
  std::vector<Ref<ParticleSystem>> sparks_;
  std::vector<Ref<ParticleSystem>> blood_;
};

}  // namespace dm
