#include "frontend/animated_dailog.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/ui.h"

namespace dm {

int AnimatedDailog::lineLength() const {
  if (StringIndex < 0 || StringIndex >= static_cast<int>(Strings.size())) return 0;
  return static_cast<int>(Strings[static_cast<std::size_t>(StringIndex)].size());
}

void AnimatedDailog::stopAudio() {
  if (AudioSource* a = audio.get()) a->stop();
}

void AnimatedDailog::onActivate() {
  playing = false;
  characterIndex = 0;
  start(DisplyTimer());
}

Routine AnimatedDailog::DisplyTimer() {
  for (;;) {
    co_await seconds(speed);
    if (Strings.empty() || characterIndex > lineLength()) {
      stopAudio();
      co_return;
    }
    if (Text* t = textArea.get())
      t->text = Strings[static_cast<std::size_t>(StringIndex)].substr(0, static_cast<std::size_t>(characterIndex));
    if (AudioSource* a = audio.get(); a && !playing) {
      a->play();
      playing = true;
    }
    ++characterIndex;
    // The whole line has now been shown: the next step starts the next line, if there is one.
    if (characterIndex > lineLength() && !lastLine()) {
      if (Text* t = textArea.get()) t->text.clear();
      ++StringIndex;
      characterIndex = 0;
      speed = kLaterLinesSpeed;
    }
  }
}

void AnimatedDailog::TextComplete() {
  if (characterIndex < lineLength()) {
    characterIndex = lineLength();
    return;
  }
  if (!lastLine()) {
    ++StringIndex;
    characterIndex = 0;
    stopAudio();
  }
}

void AnimatedDailog::reflect(TypeBuilder<AnimatedDailog>& t) {
  t.field("textArea", &AnimatedDailog::textArea).field("audio", &AnimatedDailog::audio);
  t.field("Strings", &AnimatedDailog::Strings).field("speed", &AnimatedDailog::speed);
  t.field("StringIndex", &AnimatedDailog::StringIndex).field("characterIndex", &AnimatedDailog::characterIndex);
  t.field("playing", &AnimatedDailog::playing);
  t.op("TextComplete", &AnimatedDailog::TextComplete);
}

void TypeWriterEffects::PlayGame() {
  if (SceneObject* panel = object().parent()) panel->setActive(false);
}

}  // namespace dm
