// PointsPopup: the points a hit shows, rising from where the zone was struck and fading. The
// popup's root stays at the struck point and rises; its text lives on the scene's canvas,
// placed where the camera sees that point. When it has run its course the popup hides with
// its text, to be shown again by the next hit (the hit zones take it from the effect pool);
// its text goes when the popup is removed.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Camera;
class Canvas;
class Text;
class UiRect;

class PointsPopup : public Component {
  DM_COMPONENT(PointsPopup)
 public:
  std::string points = "+10";
  glm::vec4 color{1.0f};
  float fontSize = 30.0f;
  float rise = 0.8f;      // metres a second up from the struck point
  float lifetime = 1.0f;  // seconds of game time it shows

  void onActivate() override;
  void onFrame() override;
  void onDeactivate() override;
  void onRemove() override;

  static void reflect(TypeBuilder<PointsPopup>& t);

 private:
  void place();

  ObjectRef label_;
  Ref<Text> text_;
  Ref<UiRect> rect_;
  Ref<Camera> camera_;
  Ref<Canvas> canvas_;
  float age_ = 0.0f;
};

// HeadBurst: the flash over the screen a headshot kill gives, fading over `lifetime`. Like the
// points it hides when done, to flash again for the next headshot kill (from the effect pool).
class HeadBurst : public Component {
  DM_COMPONENT(HeadBurst)
 public:
  glm::vec4 color{0.75f, 0.0f, 0.0f, 0.45f};
  float lifetime = 0.6f;

  void onActivate() override;
  void onFrame() override;
  void onDeactivate() override;
  void onRemove() override;

 private:
  ObjectRef overlay_;
  float age_ = 0.0f;
};

}  // namespace dm
