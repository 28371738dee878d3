// The one UI kit every screen is built from: anchored rectangles, full-screen panels, texts,
// buttons with their label, and dialogs. Sizes and offsets are reference pixels of the
// 1280 x 720 screen. A dialog is a dimmed full screen, tagged "Dialog" so watchers and the
// console find every dialog of a scene without a list, with a box in the middle and a title;
// it starts hidden.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/media/ui.h"

namespace dm {
class SceneObject;
class World;
}  // namespace dm

namespace dm::content::ui {

inline constexpr const char* kDialogTag = "Dialog";

// The kit's look (linear RGBA).
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};      // behind a dialog
inline const glm::vec4 kPanel{0.12f, 0.12f, 0.14f, 0.95f};
inline const glm::vec4 kButton{0.55f, 0.12f, 0.10f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};   // titles and prompts

// The least a button measures either way: a thumb's 9 mm on a 400-dpi phone is 142 pixels
// at 1080 rows, and the reference layout scales with the screen's height on landscape
// phones (95 reference pixels); a little over, so rounding never takes a button under it.
inline constexpr float kThumb = 96.0f;

UiRect& rect(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offset, glm::vec2 size,
             glm::vec2 pivot = {0.5f, 0.5f});
// A rectangle over the whole of its parent.
UiRect& stretch(SceneObject& object);

SceneObject& fullScreen(World& world, const std::string& name, SceneObject& parent, glm::vec4 colour);

Text& text(World& world, const std::string& name, SceneObject& parent, const std::string& shown, glm::vec2 anchor,
           glm::vec2 offset, glm::vec2 size, float fontSize = 26.0f, TextAlign align = TextAlign::Center);

// A button with its label as a child text "<name>Label".
Button& button(World& world, const std::string& name, SceneObject& parent, const std::string& label, glm::vec2 anchor,
               glm::vec2 offset, glm::vec2 size = {220.0f, kThumb});

struct Dialog {
  SceneObject& root;  // the dimmed screen, "<name>"; hidden
  SceneObject& box;   // "<name>Box", where the dialog's texts and buttons go
};
Dialog dialog(World& world, const std::string& name, SceneObject& canvas, const std::string& title,
              glm::vec2 boxSize = {640.0f, 420.0f});

}  // namespace dm::content::ui
