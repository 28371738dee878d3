#include "frontend/menu_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm {

namespace {
constexpr float kAxisEdge = 0.5f;  // a stick or key past this far counts as one step
constexpr const char* kDialogTag = "Dialog";

bool under(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// One step each time the axis crosses the edge, not every frame it stays past it.
int edge(float now, float& last) {
  const int was = last > kAxisEdge ? 1 : (last < -kAxisEdge ? -1 : 0);
  const int is = now > kAxisEdge ? 1 : (now < -kAxisEdge ? -1 : 0);
  last = now;
  return is != was ? is : 0;
}
}  // namespace

void MenuFocus::gather() {
  all_.clear();
  reachable_.clear();
  dialogs_.clear();
  world().findComponents<Button>(all_);
  world().findWithTag(kDialogTag, dialogs_);
  // The dialog made last lies on top (the kit's dialogs are full-screen and block the rest).
  const SceneObject* top = dialogs_.empty() ? nullptr : dialogs_.back();
  for (Button* b : all_) {
    // A button with no face to see (the hidden free-cash taps) is not offered.
    const Image* face = b->object().get<Image>();
    if (!b->interactable || (face && face->color.a <= 0.0f)) continue;
    if (!top || under(b->object(), *top)) reachable_.push_back(b);
  }
}

void MenuFocus::mark(Button* button) {
  unmark();
  if (!button) return;
  focused_ = button;
  if (Image* image = button->object().get<Image>()) {
    focusedColour_ = image->color;
    image->color = highlight;
  }
}

void MenuFocus::unmark() {
  if (Button* b = focused_.get())
    if (Image* image = b->object().get<Image>()) image->color = focusedColour_;
  focused_.reset();
}

void MenuFocus::move(int direction) {
  gather();
  if (reachable_.empty()) return unmark();
  const auto at = std::find(reachable_.begin(), reachable_.end(), focused_.get());
  std::ptrdiff_t i = at == reachable_.end() ? (direction > 0 ? -1 : 0) : at - reachable_.begin();
  const auto n = static_cast<std::ptrdiff_t>(reachable_.size());
  i = ((i + direction) % n + n) % n;
  mark(reachable_[static_cast<std::size_t>(i)]);
}

void MenuFocus::onFrame() {
  const Controls& c = world().controls();
  // A button hidden or switched off since it was highlighted (its dialog closed) is no longer
  // the focus.
  if (Button* b = focused_.get(); b && (!b->activeAndEnabled() || !b->interactable)) unmark();
  // Down the screen is the next button: "Vertical" reads +1 for up.
  const int vertical = edge(c.axis("Vertical"), lastVertical_);
  const int horizontal = edge(c.axis("Horizontal"), lastHorizontal_);
  if (vertical == 0 && horizontal == 0) {
    if (Button* b = focused_.get(); b && (c.pressedThisFrame("Submit") || c.pressedThisFrame("Jump"))) b->press();
    return;  // nothing moved: no search of the scene this frame
  }
  if (onlyInDialogs && !world().findWithTag(kDialogTag)) return;
  move(vertical != 0 ? -vertical : horizontal);
}

}  // namespace dm
