// ZombieVoice: a zombie's groans while it walks the street, its cry as it winds up a blow, and
// its last groan as it falls, on its root's audio source. Watches its AiAgent; answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "packages/zombieai/ai_schedule.h"

namespace dm {

class AiAgent;
class AudioSource;

class ZombieVoice : public Component {
  DM_COMPONENT(ZombieVoice)
 public:
  AudioClip groan;
  AudioClip attack;
  float shortestPause = 4.0f;  // seconds between groans, drawn between these two
  float longestPause = 9.0f;

  void onStart() override;
  void onFrame() override;

 private:
  Ref<AiAgent> agent_;
  Ref<AudioSource> voice_;
  float untilGroan_ = 0.0f;
  AiState last_ = AiState::Idle;
};

}  // namespace dm
