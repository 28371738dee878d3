// An audio source: plays a clip (looping or not) or one-shots, with pitch and volume. Whether
// it is playing is tracked over real time, so scripts and tests see the same as a listener
// would; the global audio pause holds it.
#pragma once

#include "engine/core/component.h"
#include <glm/glm.hpp>

#include "engine/media/audio_clip.h"

namespace dm {

class World;

class AudioSource : public Component {
  DM_COMPONENT(AudioSource)
 public:
  AudioClip clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnShow = false;  // plays from the start each time the object is shown (footstep loops)
  bool spatial = false;  // heard from the object's position

  void play();
  void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  void stop();
  void pause();
  void unpause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }  // holds its place; unpause() goes on
  float time() const { return time_; }

  void onActivate() override;
  void onFrame() override;
  void onDeactivate() override { stop(); }

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float oneShotLeft_ = 0.0f;  // the longest one-shot still sounding
};

// A sound on its own at a point (an explosion far from any source).
void playClipAt(World& world, const AudioClip& clip, const glm::vec3& position, float volume = 1.0f);

}  // namespace dm
