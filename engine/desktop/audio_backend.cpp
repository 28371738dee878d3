/*
 * Plays the game's sound events through OpenAL on a fixed pool of voices. Nothing sounds until
 * open() succeeds; before that, update() only takes the pending events and returns. Each update
 * applies the world's pause, places the listener at the camera, gives new events a voice and then
 * makes owned voices follow their AudioSource. A voice with an owner handle belongs to a source
 * playing its own clip; one with an empty handle is a one-shot that plays out as it was started.
 * The world's pause and suspension are separate holds, and either one keeps voices paused.
 */
#include "engine/desktop/audio_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/world.h"
#include "engine/desktop/clips.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"

namespace dm::desktop {

namespace {
constexpr int kVoices = 32;  // sounds at once; the oldest one-shot gives way beyond this

// Asking for a device where there is none makes the sound library, and the system's sound
// layers under it, print their own error lines (a dozen, one set per back end tried). While the
// device opens, standard error goes nowhere, so the player reads our one line instead. Whoever
// sets ALSOFT_LOGLEVEL asked for the library's own words and gets them.
class QuietStandardError {
 public:
  QuietStandardError() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If any step fails, restore() puts standard error back at once and resets saved_, so the
    // destructor then does nothing.
    if (saved_ < 0 || sink < 0 || ::dup2(sink, STDERR_FILENO) < 0) restore();
    if (sink >= 0) ::close(sink);
  }
  ~QuietStandardError() { restore(); }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};
}  // namespace

AudioBackend::AudioBackend(Log& log) : log_(log) {}

// Sources go before buffers because OpenAL refuses to delete a buffer still attached to a source.
// The context must stop being current before it is destroyed, and the device closes last.
AudioBackend::~AudioBackend() {
  if (!context_) return;
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioBackend::open() {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool current = false;
  {
    QuietStandardError quiet;
    device = alcOpenDevice(nullptr);
    if (device) context = alcCreateContext(device, nullptr);
    if (context) current = alcMakeContextCurrent(context) == ALC_TRUE;
  }
  if (!device) {
    log_.warning("no sound device could be opened: the game runs muted (ALSOFT_LOGLEVEL=3 shows why)");
    return;
  }
  // Covers both a context that was not created and one that could not be made current.
  if (!current) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log_.warning("the sound device refused a context: the game runs muted (ALSOFT_LOGLEVEL=3 shows why)");
    return;
  }
  // Set only after everything above succeeded, so a non-null context_ is the sign, tested
  // elsewhere, that OpenAL calls may be made.
  device_ = device;
  context_ = context;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  voices_.resize(kVoices);
  for (Voice& v : voices_) {
    alGenSources(1, &v.source);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, 3.0f);  // full loudness within 3 m
    // With the inverse model the gain is 3 / (3 + (d - 3)) beyond 3 m: half at 6 m, a quarter at
    // 12 m.
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
  }
  for (std::string_view name : placeholderClipNames()) {
    PcmClip pcm;
    synthesiseClip(name, pcm);
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    // Mono matters: OpenAL does not place multi-channel buffers in space. The size is in bytes, so
    // 1000 samples pass 2000. The data is copied, so pcm may go out of scope.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), kClipRate);
    buffers_.emplace(std::string(name), buffer);
  }
}

// Returns 0, which is never a generated buffer, for an unknown clip. missing_ keeps the warning to
// one per name, however often the clip is asked for.
unsigned AudioBackend::bufferFor(World& world, std::string_view clip) {
  if (auto it = buffers_.find(std::string(clip)); it != buffers_.end()) return it->second;
  if (std::find(missing_.begin(), missing_.end(), clip) == missing_.end()) {
    missing_.emplace_back(clip);
    std::string known;
    for (std::string_view n : placeholderClipNames()) known += (known.empty() ? "" : ", ") + std::string(n);
    world.log().warning("no sound named \"" + std::string(clip) + "\"; it stays silent (sounds: " + known + ")");
  }
  return 0;
}

AudioBackend::Voice* AudioBackend::freeVoice() {
  for (Voice& v : voices_) {
    if (!v.busy) return &v;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A paused voice does not count as finished, so a pause never costs a sound its slot here.
    if (state == AL_STOPPED || state == AL_INITIAL) {
      v.busy = false;
      v.owner = {};
      return &v;
    }
  }
  // All busy: take a one-shot (their owners do not track them).
  for (Voice& v : voices_)
    if (v.owner.generation == 0) {
      alSourceStop(v.source);
      return &v;
    }
  // Reached only when every voice is held by a source; the caller then drops the sound.
  return nullptr;
}

void AudioBackend::start(Voice& v, unsigned buffer, const SoundEvent& e, bool loop, bool positional) {
  // OpenAL rejects a buffer change on a playing or paused source, so a reused voice must stop
  // first.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.source, AL_PITCH, std::clamp(e.pitch, 0.05f, 4.0f));
  alSourcef(v.source, AL_GAIN, std::max(e.volume, 0.0f));
  // A sound without a place sits at the origin relative to the listener, so it neither pans nor
  // fades with distance.
  alSourcei(v.source, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
  const glm::vec3 p = positional ? e.position : glm::vec3(0.0f);
  alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
  v.busy = true;
  v.positional = positional;
  alSourcePlay(v.source);
  // Played first, then paused: only a voice in the paused state is resumed by applyPause(), and a
  // stopped one would look free to freeVoice().
  if (worldPaused_ || suspended_) alSourcePause(v.source);
}

void AudioBackend::applyPause() {
  const bool hold = worldPaused_ || suspended_;
  for (Voice& v : voices_) {
    if (!v.busy) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (hold && state == AL_PLAYING) alSourcePause(v.source);
    if (!hold && state == AL_PAUSED) {
      auto* src = static_cast<AudioSource*>(HandleTable<Component>::instance().resolve(v.owner));
      if (!src || !src->isPaused()) alSourcePlay(v.source);  // a source paused on its own stays so
    }
  }
}

void AudioBackend::setSuspended(bool suspended) {
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  // The flag is kept even without a context, so voices started after a later open() still respect
  // it.
  if (context_) applyPause();
}

void AudioBackend::update(World& world) {
  AudioState& audio = world.audio();
  // Taken before the context check, so a muted game does not leave its requests waiting.
  std::vector<SoundEvent> events = audio.takePending();
  if (!context_) return;
  if (audio.paused != worldPaused_) {
    worldPaused_ = audio.paused;
    applyPause();
  }
  alListenerf(AL_GAIN, std::clamp(audio.masterVolume, 0.0f, 1.0f));
  // Without an active camera the listener stays where it last was.
  if (const Camera* cam = world.findComponent<Camera>()) {
    const SceneObject& o = cam->object();
    const glm::vec3 p = o.position(), f = o.forward(), u = o.up();
    const float orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
  }

  for (const SoundEvent& e : events) {
    const unsigned buffer = bufferFor(world, e.clip.name);
    if (!buffer) continue;
    auto* src = static_cast<AudioSource*>(HandleTable<Component>::instance().resolve(e.source));
    // The source's own clip started by play(): one voice per source, which follows it.
    const bool own = src && src->clip.name == e.clip.name && src->isPlaying();
    Voice* v = nullptr;
    // Playing a source again restarts the voice it already holds instead of layering a second one.
    // Any other event, such as a different clip sent through the same source, becomes a one-shot.
    if (own) {
      for (Voice& candidate : voices_)
        if (candidate.busy && candidate.owner == e.source) v = &candidate;
    }
    if (!v) v = freeVoice();
    if (!v) continue;
    v->owner = own ? e.source : Handle{};
    // Only a source's own sound may loop, since nothing would stop a looping one-shot. If the
    // source no longer resolves, the sound is placed at the event's position.
    start(*v, buffer, e, own && src->loop, src ? src->spatial : true);
  }

  // Follow the sources: stopped, removed, or changed volume, pitch and place.
  for (Voice& v : voices_) {
    if (!v.busy || v.owner.generation == 0) continue;
    auto* src = static_cast<AudioSource*>(HandleTable<Component>::instance().resolve(v.owner));
    if (src && src->isPaused()) {
      // Paused on its own (not the global pause): hold the voice where it is.
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) alSourcePause(v.source);
      continue;
    }
    if (!src || !src->isPlaying()) {
      alSourceStop(v.source);
      v.busy = false;
      v.owner = {};
      continue;
    }
    {
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // Reached once the source is no longer paused on its own; the voice resumes from where it
      // was held, unless a global hold still applies.
      if (state == AL_PAUSED && !worldPaused_ && !suspended_) alSourcePlay(v.source);
    }
    alSourcef(v.source, AL_GAIN, std::max(src->volume, 0.0f));
    alSourcef(v.source, AL_PITCH, std::clamp(src->pitch, 0.05f, 4.0f));
    alSourcei(v.source, AL_LOOPING, src->loop ? AL_TRUE : AL_FALSE);
    if (v.positional) {
      const glm::vec3 p = src->object().position();
      alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
    }
  }
}

// Asks OpenAL rather than trusting busy, because a finished one-shot stays marked busy until
// freeVoice() reclaims it. Paused voices are not counted.
int AudioBackend::voicesPlaying() const {
  int n = 0;
  for (const Voice& v : voices_) {
    if (!v.busy) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) ++n;
  }
  return n;
}

}  // namespace dm::desktop
