// Where the canvases' boxes land on a screen, and what a press at a point of it reaches. The
// window draws from this layout and feeds its pointer here; headless taps and clicks ask the
// same questions of a layout on the 1280 x 720 reference screen, so a dialog blocks them alike.
//
// Canvases lay out in rising sort order; inside one, an object comes before its children,
// children in their order, and what comes later lies on top. One reference pixel is
// min(screen height / reference height, screen width / reference width) screen pixels, so the
// whole reference layout fits; the screen box is then at least the reference size both ways,
// and boxes anchored to edges and corners follow any screen shape.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/media/ui.h"

namespace dm {

class World;
class SceneObject;

// The screen headless runs lay the UI out on (and `click` coordinates refer to).
inline constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};

struct UiBox {
  const SceneObject* object;  // valid until the world next changes; draw from it at once
  glm::vec4 box;              // screen pixels (x, y, w, h), y down
  float scale;                // screen pixels per reference pixel
};

// Something that takes presses: a button, a slider, or a picture that swallows them.
struct UiTarget {
  ObjectRef object;
  Ref<Button> button;
  Ref<Slider> slider;
  glm::vec4 box{0.0f};
};

// Why a finger pressing the middle of a button would not press it.
struct UiReach {
  enum class Why {
    Reached,
    Hidden,           // `by` is the inactive object (the button's own or an ancestor)
    Disabled,         // the button component is switched off
    NotInteractable,
    OffCanvas,        // not under any canvas: drawn nowhere, so nothing can cover it either
    OffScreen,        // its box lies wholly outside the screen
    Covered,          // `by` lies over its middle and takes the press
  };
  Why why = Why::Reached;
  const SceneObject* by = nullptr;
};

bool boxContains(const glm::vec4& box, glm::vec2 point);
// A pointer on a slider's box at `point` sets the value under it: the box's left edge is the
// minimum, its right edge the maximum. Its listeners run as a button's do.
void dragSlider(Slider& slider, const glm::vec4& box, glm::vec2 point);

class UiLayout {
 public:
  UiLayout();

  // Lays out every canvas of the world on a screen of `screen` pixels and gathers what takes
  // presses. The lists keep their capacity from one call to the next.
  void build(World& world, glm::vec2 screen);

  const std::vector<UiBox>& boxes() const { return boxes_; }
  glm::vec2 screen() const { return screen_; }
  // Whether a shown picture that takes presses covers (nearly) the whole screen: a dialog's
  // backdrop. The touch controls give way to it.
  bool modalShown() const { return modal_; }

  // The topmost target under a point; false when no UI is there (the press is the world's).
  // Targets removed or hidden since the layout was built take nothing.
  bool pressAt(glm::vec2 point, UiTarget& out) const;
  // Whether a press at the middle of the button's box (as much of it as is on screen) reaches it.
  UiReach reach(const Button& button) const;

 private:
  void layoutChildren(const SceneObject& parent, const glm::vec4& parentBox, float scale);
  void gatherTargets(const UiBox& item);

  glm::vec2 screen_{1.0f};
  std::vector<Canvas*> canvases_;
  std::vector<UiBox> boxes_;
  std::vector<UiTarget> targets_;
  bool modal_ = false;
};

}  // namespace dm
