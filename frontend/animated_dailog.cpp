/*
 * Runs the typing as one routine: each step waits, writes a longer prefix of the current line and
 * counts characterIndex up. TextComplete draws nothing itself; it moves the shared StringIndex and
 * characterIndex, which the routine picks up at its next step.
 */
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

// StringIndex and speed keep their values, so a later activation starts at the beginning of the
// current line, not of the first.
void AnimatedDailog::onActivate() {
  playing = false;
  characterIndex = 0;
  start(DisplyTimer());
}

Routine AnimatedDailog::DisplyTimer() {
  for (;;) {
    co_await seconds(speed);
    if (Strings.empty()) co_return;
    // For "Hi" the steps show "", "H" and "Hi" and leave characterIndex at 3; 3 > 2 ends the line
    // one step later.
    if (characterIndex > lineLength()) {
      if (lastLine()) {
        stopAudio();
        co_return;
      }
      // The whole line stood for one step: the next one starts, empty.
      ++StringIndex;
      characterIndex = 0;
    }
    if (Text* t = textArea.get())
      t->text = Strings[static_cast<std::size_t>(StringIndex)].substr(0, static_cast<std::size_t>(characterIndex));
    if (AudioSource* a = audio.get(); a && !playing) {
      a->play();
      playing = true;
    }
    ++characterIndex;
    // The line is whole: the lines after it type faster, from the wait that ends it.
    if (characterIndex > lineLength() && !lastLine()) speed = kLaterLinesSpeed;
  }
}

// In a line of 5 with characterIndex 2, a tap sets 5 and the next step shows it whole. From 5 on,
// a tap moves to the next line, or does nothing on the last.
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
