// AnimatedDailog: types its lines into a text letter by letter with a typing sound, from the
// moment its object is shown; a tap (TextComplete) finishes the line or moves to the next.
// Every character of every line is shown: a line stands whole for one step before the next
// one starts. Sends and answers no messages.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class AudioSource;
class Text;

class AnimatedDailog : public Component {
  DM_COMPONENT(AnimatedDailog)
 public:
  // The pause between typing steps once the first line is done.
  static constexpr float kLaterLinesSpeed = 0.045f;

  Ref<Text> textArea;
  Ref<AudioSource> audio;
  std::vector<std::string> Strings;
  float speed = 0.1f;

  void onActivate() override;

  void TextComplete();

  int lineIndex() const { return StringIndex; }

  static void reflect(TypeBuilder<AnimatedDailog>& t);

 private:
  Routine DisplyTimer();
  int lineLength() const;
  bool lastLine() const { return StringIndex + 1 >= static_cast<int>(Strings.size()); }
  void stopAudio();

  int StringIndex = 0;
  int characterIndex = 0;
  bool playing = false;
};

// TypeWriterEffects: the story panel's play button closes the panel that holds it.
class TypeWriterEffects : public Component {
  DM_COMPONENT(TypeWriterEffects)
 public:
  void PlayGame();

  static void reflect(TypeBuilder<TypeWriterEffects>& t) { t.op("PlayGame", &TypeWriterEffects::PlayGame); }
};

}  // namespace dm
