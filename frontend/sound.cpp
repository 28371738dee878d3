/*
 * Re-reads the music volume setting every frame, so a change reaches the AudioSource without any
 * notification.
 */
#include "frontend/sound.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"

namespace dm {

void Sound::onStart() { object().keepAcrossScenes(); }

void Sound::onFrame() {
  if (AudioSource* music = object().get<AudioSource>()) music->volume = world().settings().get().musicVolume;
}

}  // namespace dm
