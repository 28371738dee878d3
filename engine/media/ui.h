// UI state the game sets and the window draws: a canvas, rectangles anchored to the screen,
// texts, images with a fill amount, raw images that cross-fade, sliders and buttons.
//
// Layout: a UiRect places its object's box relative to its parent's box (the screen for a
// canvas's direct children). Coordinates are in reference pixels of the canvas (1280 x 720
// by default, scaled by the smaller of the window's height / 720 and width / 1280 so the whole
// reference layout fits), with (0, 0) the top-left corner and y down.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace dm {

class Canvas : public Component {
  DM_COMPONENT(Canvas)
 public:
  glm::vec2 referenceSize{1280.0f, 720.0f};
  int sortOrder = 0;  // higher draws on top
};

class UiRect : public Component {
  DM_COMPONENT(UiRect)
 public:
  // Where in the parent's box the anchor sits: (0,0) top-left, (1,1) bottom-right. With
  // anchorMin != anchorMax the box stretches between the two anchors (size then adds to it).
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};   // the point of this box placed at the anchor
  glm::vec2 offset{0.0f, 0.0f};  // reference pixels from the anchor to the pivot
  glm::vec2 size{100.0f, 30.0f};

  // Places this box in a parent box given as (x, y, width, height).
  glm::vec4 place(const glm::vec4& parentBox) const;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
  DM_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 24.0f;  // reference pixels
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
};

class Image : public Component {
  DM_COMPONENT(Image)
 public:
  std::string sprite;           // a picture name; empty draws a plain rectangle of `color`
  glm::vec4 color{1.0f};
  float fillAmount = 1.0f;      // 0..1, filled from the left
  bool preserveAspect = false;
  // A shown image with this set takes pointer presses over its box, so nothing under it gets
  // them; set it false for decoration that must let presses through.
  bool raycastTarget = true;
};

// A picture whose colour and alpha can cross-fade over game or real time.
class RawImage : public Component {
  DM_COMPONENT(RawImage)
 public:
  std::string texture;
  glm::vec4 color{1.0f};
  // A shown image with this set takes pointer presses over its box, so nothing under it gets
  // them; set it false for decoration that must let presses through.
  bool raycastTarget = true;

  // Fades the alpha to `alpha` over `duration` seconds (real seconds when ignoreTimeScale).
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  void crossFadeColor(const glm::vec4& target, float duration, bool ignoreTimeScale);
  bool fading() const { return fadeLeft_ > 0.0f; }

  void onFrame() override;

 private:
  glm::vec4 fadeFrom_{1.0f};
  glm::vec4 fadeTo_{1.0f};
  float fadeLength_ = 0.0f;
  float fadeLeft_ = 0.0f;
  bool fadeReal_ = false;
};

class Slider : public Component {
  DM_COMPONENT(Slider)
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value() const { return value_; }
  void setValue(float v);  // clamped to the range
  Event onValueChanged;

 private:
  float value_ = 0.0f;
};

// A button: pressing it (a click, a tap, the console's `tap`) fires onClick while the button
// is active, enabled and interactable.
class Button : public Component {
  DM_COMPONENT(Button)
 public:
  bool interactable = true;
  Event onClick;
  std::string label;  // for logs and the developer overlay

  // Returns whether the press was taken.
  bool press();
};

}  // namespace dm
