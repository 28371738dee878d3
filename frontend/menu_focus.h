// MenuFocus: the screens without a pointer. Up and down (or left and right) on the keyboard or
// a controller's stick move a highlight through the buttons that can be pressed now (only the
// topmost shown dialog's while one is up), and "Submit" or "Jump" presses the highlighted one.
// The highlight appears with the first move, so mouse and touch players never see it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Button;

class MenuFocus : public Component {
  DM_COMPONENT(MenuFocus)
 public:
  // A screen where play goes on under the UI (a mission) leaves its keys to the game until a
  // dialog is shown.
  bool onlyInDialogs = false;
  glm::vec4 highlight{1.0f, 0.82f, 0.25f, 1.0f};

  void onFrame() override;
  void onDeactivate() override { unmark(); }

  const Button* focused() const { return focused_.get(); }

  static void reflect(TypeBuilder<MenuFocus>& t) { t.field("onlyInDialogs", &MenuFocus::onlyInDialogs); }

 private:
  void gather();
  void move(int direction);
  void mark(Button* button);
  void unmark();

  Ref<Button> focused_;
  glm::vec4 focusedColour_{1.0f};
  float lastVertical_ = 0.0f, lastHorizontal_ = 0.0f;
  std::vector<Button*> all_;        // scratch, capacity kept
  std::vector<Button*> reachable_;  // scratch, capacity kept
  std::vector<SceneObject*> dialogs_;
};

}  // namespace dm
