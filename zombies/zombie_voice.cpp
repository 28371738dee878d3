#include "zombies/zombie_voice.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "packages/zombieai/ai_agent.h"

namespace dm {

void ZombieVoice::onStart() {
  agent_ = object().get<AiAgent>();
  voice_ = object().get<AudioSource>();
  // The first groan comes at some point in the first pause, so a wave does not groan in chorus.
  untilGroan_ = random().range(0.0f, longestPause);
}

void ZombieVoice::onFrame() {
  const AiAgent* agent = agent_.get();
  AudioSource* voice = voice_.get();
  const float dt = clock().frameTime;
  if (!agent || !voice || dt <= 0.0f || last_ == AiState::Dead) return;
  const AiState now = agent->state();
  if (now != last_) {
    if (now == AiState::Attack && attack.valid()) voice->playOneShot(attack);
    if (now == AiState::Dead && groan.valid()) voice->playOneShot(groan, 0.7f);
    last_ = now;
    if (now == AiState::Dead) return;
  }
  untilGroan_ -= dt;
  if (untilGroan_ > 0.0f) return;
  untilGroan_ = random().range(shortestPause, longestPause);
  if (groan.valid()) voice->playOneShot(groan);
}

}  // namespace dm
