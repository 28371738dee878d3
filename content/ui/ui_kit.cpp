/*
 * Composes UI objects from a few small builders that rest on one another. rect sets a rectangle's
 * placement; fullScreen, text and button each create a child object and place it through rect;
 * dialog combines them into a hidden screen with a titled box. The references returned belong to
 * objects in the World.
 */
#include "content/ui/ui_kit.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm::content::ui {

UiRect& rect(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offset, glm::vec2 size,
             glm::vec2 pivot) {
  auto& r = o.add<UiRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.offset = offset;
  r.size = size;
  r.pivot = pivot;
  return r;
}

// Anchors on opposite corners with no offset or extra size make the rectangle follow its parent
// exactly.
UiRect& stretch(SceneObject& o) { return rect(o, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}); }

SceneObject& fullScreen(World& w, const std::string& name, SceneObject& parent, glm::vec4 colour) {
  SceneObject& o = w.create(name, &parent);
  stretch(o);
  o.add<Image>().color = colour;
  return o;
}

Text& text(World& w, const std::string& name, SceneObject& parent, const std::string& shown, glm::vec2 anchor,
           glm::vec2 offset, glm::vec2 size, float fontSize, TextAlign align) {
  SceneObject& o = w.create(name, &parent);
  // Equal anchors pin the rectangle to one point of the parent, so size alone sets its extent.
  rect(o, anchor, anchor, offset, size);
  auto& t = o.add<Text>();
  t.text = shown;
  t.fontSize = fontSize;
  t.align = align;
  return t;
}

Button& button(World& w, const std::string& name, SceneObject& parent, const std::string& label, glm::vec2 anchor,
               glm::vec2 offset, glm::vec2 size) {
  SceneObject& o = w.create(name, &parent);
  rect(o, anchor, anchor, offset, size);
  o.add<Image>().color = kButton;
  auto& b = o.add<Button>();
  b.label = label;
  text(w, name + "Label", o, label, {0.5f, 0.5f}, {0.0f, 0.0f}, size, 28.0f);
  return b;
}

Dialog dialog(World& w, const std::string& name, SceneObject& canvas, const std::string& title, glm::vec2 boxSize) {
  SceneObject& d = fullScreen(w, name, canvas, kDim);
  d.setTag(kDialogTag);
  SceneObject& box = w.create(name + "Box", &d);
  rect(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, boxSize);
  box.add<Image>().color = kPanel;
  // Centred 40 in from the box's edge and 40 narrower than it: a 640 box leaves 20 free on either
  // side.
  text(w, name + "Title", box, title, {0.5f, 0.0f}, {0.0f, 40.0f}, {boxSize.x - 40.0f, 50.0f}, 40.0f).color = kGold;
  d.setActive(false);
  return {d, box};
}

}  // namespace dm::content::ui
