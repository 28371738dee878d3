// The world's audio state: the global audio pause, and the sounds started this run. Audio
// sources keep their own play state; one-shots and free-standing sounds are queued here for
// the window's audio back end and kept (bounded) for scripts and tests to read.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/media/audio_clip.h"

namespace dm {

struct SoundEvent {
  AudioClip clip;
  Handle source;            // the audio source's component; empty for a free-standing sound
  std::string sourceObject;  // its object's name, for logs and scripts
  glm::vec3 position{0.0f};
  float volume = 1.0f;
  float pitch = 1.0f;
  std::uint64_t frame = 0;
};

class AudioState {
 public:
  bool paused = false;        // the global audio pause
  float masterVolume = 1.0f;  // the player's setting, applied by the back end

  void record(SoundEvent event);
  // Sounds started since the back end last took them.
  std::vector<SoundEvent> takePending();
  const std::deque<SoundEvent>& history() const { return history_; }
  std::vector<SoundEvent> takeNewHistory();  // for the console's `sounds`

 private:
  std::vector<SoundEvent> pending_;
  std::deque<SoundEvent> history_;
  std::size_t historyTaken_ = 0;
};

}  // namespace dm
