/*
 * Starts sounds by recording an event in the world's audio state, while each source keeps its own
 * play position. play() and playOneShot() build that event through eventFor(); onFrame() then
 * moves the position on until the clip ends or wraps round.
 */
#include "engine/media/audio_source.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

namespace {
SoundEvent eventFor(const AudioSource& s, const AudioClip& clip, float volume) {
  SoundEvent e;
  e.clip = clip;
  e.source = s.handle();
  e.sourceObject = s.object().name();
  e.position = s.object().position();
  e.volume = volume;
  e.pitch = s.pitch;
  e.frame = s.clock().frameCount;
  return e;
}
}  // namespace

void AudioSource::play() {
  if (!clip.valid()) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  world().audio().record(eventFor(*this, clip, volume));
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!oneShot.valid()) return;
  // The floor keeps the division away from zero and negative pitch: a 2 second one-shot lasts 1
  // second at pitch 2 and 200 at pitch 0.
  const float p = pitch > 0.01f ? pitch : 0.01f;
  oneShotLeft_ = std::max(oneShotLeft_, oneShot.length / p);
  world().audio().record(eventFor(*this, oneShot, volume * volumeScale));
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  oneShotLeft_ = 0.0f;
}

void AudioSource::pause() { paused_ = true; }
void AudioSource::unpause() { paused_ = false; }

void AudioSource::onActivate() {
  if (playOnShow) play();
}

void AudioSource::onFrame() {
  if (world().audio().paused || paused_) return;
  const float dt = clock().realFrameTime;
  if (oneShotLeft_ > 0.0f) oneShotLeft_ = std::max(0.0f, oneShotLeft_ - dt);
  if (!playing_) return;
  time_ += dt * pitch;
  if (time_ >= clip.length) {
    // Without the length check a clip of length 0 would keep the loop below turning forever.
    // Subtracting keeps the overshoot: 2.5 seconds into a 1 second clip becomes 0.5.
    if (loop && clip.length > 0.0f) {
      while (time_ >= clip.length) time_ -= clip.length;
    } else {
      playing_ = false;
      time_ = 0.0f;
    }
  }
}

void playClipAt(World& world, const AudioClip& clip, const glm::vec3& position, float volume) {
  if (!clip.valid()) return;
  SoundEvent e;
  e.clip = clip;
  e.position = position;
  e.volume = volume;
  e.frame = world.clock().frameCount;
  world.audio().record(std::move(e));
}

}  // namespace dm
