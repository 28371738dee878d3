/*
 * Holds the opening and closing story and builds the panel that types a story out. buildStoryPanel
 * makes the dark cover, the box and an empty text, then passes the text to typeStory, which puts
 * the typing, its sound and its tap on the text's own object. The button that leaves the story is
 * separate and does not wait for the typing here.
 */
#include "content/scenes/front_end.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "frontend/animated_dailog.h"

namespace dm::content {

namespace {
const glm::vec2 kStoryBox{900.0f, 420.0f};
// At this speed a line of a hundred letters takes six seconds.
constexpr float kFirstLineSpeed = 0.06f;  // seconds a letter on the first line; later lines go faster
}  // namespace

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& openingStory() {
  static const std::vector<std::string> lines = {
      "The radio died on the third night. The last voice on it said the convoy would wait at the end of the road.",
      "One mile of street between you and the trucks. Every house on it is full of the dead.",
      "Walk it. Clear it. Do not stop moving."};
  return lines;
}

const std::vector<std::string>& closingStory() {
  static const std::vector<std::string> lines = {
      "The trucks are there, engines running, just as the voice promised.",
      "Behind you the street is quiet at last. You walked the dead mile, all of it.",
      "Someone hands you a canteen and asks your name. For the first time in weeks, you remember it."};
  return lines;
}

// Every component goes on the text's own object, so they share its lifetime and the pointers
// between them hold as long as it does.
AnimatedDailog& typeStory(World&, Text& area, const std::vector<std::string>& lines) {
  SceneObject& o = area.object();
  auto& typing = o.add<AnimatedDailog>();
  typing.textArea = &area;
  typing.Strings = lines;
  typing.speed = kFirstLineSpeed;
  auto& keys = o.add<AudioSource>();
  keys.clip = {"blip", 0.05f};
  // The clip repeats because the typing lasts far longer than one blip.
  keys.loop = true;
  typing.audio = &keys;
  // The text is the tap that hurries it: a face nobody sees.
  o.add<Image>().color = glm::vec4(0.0f);
  o.add<Button>().onClick.bind(typing, "TextComplete");
  return typing;
}

// The name is the prefix of every object made here, so two panels in one scene need different
// names. The panel is returned as built; showing or hiding it is up to the caller.
SceneObject& buildStoryPanel(World& w, SceneObject& canvas, const std::string& name,
                             const std::vector<std::string>& lines, const std::string& buttonLabel) {
  SceneObject& panel = ui::fullScreen(w, name, canvas, {0.0f, 0.0f, 0.0f, 0.85f});
  SceneObject& box = w.create(name + "Box", &panel);
  ui::rect(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -30.0f}, kStoryBox);
  box.add<Image>().color = ui::kPanel;
  // The text is 60 smaller than the box each way, 840 by 360, which leaves a margin of 30 on each
  // side.
  typeStory(w, ui::text(w, name + "Text", box, "", {0.5f, 0.5f}, {0.0f, 0.0f}, kStoryBox - glm::vec2(60.0f), 30.0f),
            lines);

  Button& play = ui::button(w, name + "Play", panel, buttonLabel, {0.5f, 1.0f}, {0.0f, -70.0f}, {260.0f, ui::kThumb});
  play.onClick.bind(play.object().add<TypeWriterEffects>(), "PlayGame");
  return panel;
}

}  // namespace dm::content
