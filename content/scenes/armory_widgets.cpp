/*
 * Builds the armory's stand view and the UI pieces laid over it. A fixed camera at the origin sees
 * the stand, and points given in reference-screen pixels become world points on a plane ahead of
 * it, so plinth, model and name line up. That conversion shares the camera's field of view and
 * assumes the camera is never moved or turned. Each weapon on show starts hidden, for the caller
 * to switch on.
 */
#include "content/scenes/armory_widgets.h"

#include <algorithm>
#include <cmath>

#include "ambient/coin_rotation.h"
#include "content/ads/ad_objects.h"
#include "content/props/shapes.h"
#include "content/scenes/armory_stock.h"
#include "content/scenes/weapon_stand.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "frontend/menu_focus.h"

namespace dm::content::armory_ui {

namespace {

// The view: a camera at the origin looking down -z, the stand this far ahead of it.
constexpr float kFieldOfView = 60.0f;
constexpr float kStandDistance = 2.0f;
// Degrees the weapon on show turns a frame: a whole turn in about ten seconds at 60 frames.
constexpr float kStandTurn = 0.6f;
const glm::vec4 kBackdrop{0.2f, 0.21f, 0.24f, 1.0f};
const glm::vec4 kPlinth{0.42f, 0.4f, 0.37f, 1.0f};
const glm::vec4 kTrack{0.25f, 0.25f, 0.27f, 1.0f};

}  // namespace

StatBar statBar(World& w, const std::string& name, SceneObject& parent, const std::string& label, glm::vec2 anchor,
                glm::vec2 offset, float barWidth) {
  constexpr float kLabel = 130.0f, kNumber = 60.0f, kHeight = 26.0f;
  // The row is centred on offset.x: with a bar of 200 at offset 0 it spans 390, so left is -195,
  // and the bar's centre lands at 35.
  const float left = offset.x - (kLabel + barWidth + kNumber) * 0.5f;
  ui::text(w, name + "Label", parent, label, anchor, {left + kLabel * 0.5f, offset.y}, {kLabel, kHeight}, 22.0f,
           TextAlign::Left);
  SceneObject& track = w.create(name, &parent);
  ui::rect(track, anchor, anchor, {left + kLabel + barWidth * 0.5f, offset.y}, {barWidth, kHeight * 0.7f});
  track.add<Image>().color = kTrack;
  SceneObject& fill = w.create(name + "Fill", &track);
  ui::stretch(fill);
  auto& fillImage = fill.add<Image>();
  fillImage.color = ui::kGold;
  fillImage.raycastTarget = false;
  Text& number = ui::text(w, name + "Number", parent, "0", anchor,
                          {left + kLabel + barWidth + kNumber * 0.5f + 8.0f, offset.y}, {kNumber, kHeight}, 22.0f,
                          TextAlign::Right);
  return {fillImage, number};
}

SceneObject& screen(World& w, glm::vec2 stand) {
  // The banner and the full-screen ads draw over every screen: their objects come first.
  ensureAdObjects(w);
  SceneObject& eye = w.create("ArmoryCamera");
  auto& camera = eye.add<Camera>();
  camera.fieldOfView = kFieldOfView;
  camera.backgroundColor = kBackdrop;
  SceneObject& lamp = w.create("ArmoryLight");
  lamp.setEulerAngles({-35.0f, 25.0f, 0.0f});
  lamp.add<Light>().intensity = 1.6f;
  SceneObject& plinth = w.create("Plinth");
  // Screen y grows downward, so adding 80 pixels lowers the plinth, by about 0.26 m at the stand's
  // distance.
  props::shape(w, "PlinthTop", plinth, ShapeKind::Box, standPoint(stand + glm::vec2{0.0f, 80.0f}),
               {0.9f, 0.04f, 0.45f}, props::material(kPlinth));
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  canvas.add<MenuFocus>();
  return canvas;
}

float standScale(const StockItem& item, float length) {
  // Small weapons grow only so far, so a pistol still looks smaller than a rifle.
  constexpr float kMostGrowth = 2.5f;
  const float real = item.shape == StandShape::Grenade ? 0.14f : item.length;
  // A 0.75 m rifle asked to fill 0.9 m grows 1.2 times; a 0.2 m pistol would need 4.5, so it stops
  // at 2.5 and shows 0.5 m long.
  return std::min(length / real, kMostGrowth);
}

// Half the view's height at the stand is tan(30°) × 2 m, about 1.15 m, so a pixel is about 3.2 mm.
// Pixel (640, 360) gives (0, 0, -2), and (640, 460) lies about 0.32 m lower.
glm::vec3 standPoint(glm::vec2 screen) {
  const float halfHeight = std::tan(glm::radians(kFieldOfView * 0.5f)) * kStandDistance;
  const float metresPerPixel = 2.0f * halfHeight / 720.0f;
  return {(screen.x - 640.0f) * metresPerPixel, (360.0f - screen.y) * metresPerPixel, -kStandDistance};
}

SceneObject& weaponOnShow(World& w, const std::string& name, SceneObject& parent, const StockItem& item,
                          glm::vec2 screenPoint, float width) {
  // The anchor is the top centre, so only x has the half width of 640 taken off; the name sits 110
  // pixels above the model's point.
  Text& label = ui::text(w, name, parent, item.name, {0.5f, 0.0f}, {screenPoint.x - 640.0f, screenPoint.y - 110.0f},
                         {480.0f, 40.0f}, 32.0f);
  label.color = ui::kGold;
  // The model hangs under the name's object, so switching that one object shows or hides both.
  SceneObject& model = standModel(w, name + "Model", label.object(), item, standScale(item, width));
  model.setLocalPosition(standPoint(screenPoint));
  model.setEulerAngles({0.0f, 20.0f, 0.0f});
  model.add<CoinRotation>().rotation = kStandTurn;
  label.object().setActive(false);
  return label.object();
}

}  // namespace dm::content::armory_ui
