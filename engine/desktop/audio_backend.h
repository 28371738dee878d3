// Plays the world's sounds through OpenAL Soft. Each frame it takes the sounds started since
// the last frame (an audio source's clip, its one-shots, free-standing sounds at a point),
// follows the sources that are playing (volume, pitch, loop, position, stop), holds everything
// during the global audio pause, and places the listener at the first camera. With no sound
// device it stays muted and says so once; the game runs the same.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"

namespace dm {
class World;
class Log;
struct SoundEvent;
}  // namespace dm

namespace dm::desktop {

class AudioBackend {
 public:
  explicit AudioBackend(Log& log);
  ~AudioBackend();
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  // Opens the default device and makes the placeholder clips. Never fails: see muted().
  void open();
  bool muted() const { return !context_; }

  void update(World& world);
  // Holds every voice (the window lost focus) or lets them go on.
  void setSuspended(bool suspended);
  int voicesPlaying() const;

 private:
  struct Voice {
    unsigned source = 0;
    Handle owner;       // the AudioSource whose clip this is; empty for one-shots
    bool busy = false;
    bool positional = false;
  };
  unsigned bufferFor(World& world, std::string_view clip);
  Voice* freeVoice();
  void start(Voice& v, unsigned buffer, const SoundEvent& e, bool loop, bool positional);
  void applyPause();

  Log& log_;
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::vector<Voice> voices_;
  std::unordered_map<std::string, unsigned> buffers_;
  std::vector<std::string> missing_;
  bool worldPaused_ = false;
  bool suspended_ = false;
};

}  // namespace dm::desktop
