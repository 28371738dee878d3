#include "zombies/points_popup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"

namespace dm {

namespace {

SceneObject* canvasObject(World& w) {
  Canvas* c = w.findComponent<Canvas>();
  return c ? &c->object() : nullptr;
}

// The camera's world-to-eye matrix, worked out again only when the eye or something above it
// has moved: a blast among a crowd puts a hundred popups up at once, each placed every frame.
// One per world: transform stamps only grow within it, so a stamp seen before is the same pose.
struct EyeMatrix : Subsystem {
  explicit EyeMatrix(World&) {}
  const SceneObject* eye = nullptr;
  std::uint64_t stamp = 0;
  glm::mat4 matrix{1.0f};
};

const glm::mat4& eyeFromWorld(World& world, const SceneObject& eye) {
  EyeMatrix& cache = world.subsystem<EyeMatrix>();
  std::uint64_t stamp = 0;
  for (const SceneObject* o = &eye; o; o = o->parent()) stamp = std::max(stamp, o->transformStamp());
  if (cache.eye != &eye || stamp != cache.stamp || stamp == 0) {
    cache.eye = &eye;
    cache.stamp = stamp;
    cache.matrix = eye.worldToLocal();
  }
  return cache.matrix;
}

// Where `point` shows on the canvas (reference pixels, y down), or false behind the camera.
bool onCanvas(World& world, const Camera& camera, const glm::vec2& reference, const glm::vec3& point, glm::vec2& out) {
  const glm::vec3 local = glm::vec3(eyeFromWorld(world, camera.object()) * glm::vec4(point, 1.0f));  // forward is -Z
  if (local.z > -camera.nearClip) return false;
  const float f = 1.0f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float aspect = reference.x / reference.y;
  const float x = (local.x * f / aspect) / -local.z;
  const float y = (local.y * f) / -local.z;
  out = {(x * 0.5f + 0.5f) * reference.x, (0.5f - y * 0.5f) * reference.y};
  return true;
}

}  // namespace

void PointsPopup::onActivate() {
  // Shown (again): from the start of its course, at the place it was taken to.
  age_ = 0.0f;
  if (SceneObject* label = label_.get()) {
    label->setActive(true);
    place();
    return;
  }
  SceneObject* canvas = canvasObject(world());
  if (!canvas) return;  // nowhere to show it (a test yard): it only rises and goes
  SceneObject& label = world().create(object().name() + "Text", canvas);
  auto& r = label.add<UiRect>();
  r.anchorMin = r.anchorMax = {0.0f, 0.0f};
  r.size = {160.0f, 48.0f};
  auto& t = label.add<Text>();
  t.text = points;
  t.fontSize = fontSize;
  t.color = color;
  label_ = &label;
  text_ = &t;
  rect_ = &r;
  place();
}

void PointsPopup::onFrame() {
  const float dt = clock().frameTime;
  age_ += dt;
  object().translate({0.0f, rise * dt, 0.0f});
  if (age_ >= lifetime) {
    object().setActive(false);
    return;
  }
  place();
}

void PointsPopup::onDeactivate() {
  if (SceneObject* label = label_.get()) label->setActive(false);
}

void PointsPopup::place() {
  UiRect* r = rect_.get();
  Text* t = text_.get();
  // The scene's camera and canvas, looked up again only once the ones found stop showing.
  Camera* camera = camera_.get();
  if (!camera || !camera->activeAndEnabled()) camera_ = camera = world().findComponent<Camera>();
  Canvas* canvas = canvas_.get();
  if (!canvas || !canvas->activeAndEnabled()) canvas_ = canvas = world().findComponent<Canvas>();
  if (!r || !t || !camera || !canvas) return;
  glm::vec2 at;
  const bool seen = onCanvas(world(), *camera, canvas->referenceSize, object().position(), at);
  r->offset = seen ? at : glm::vec2(-1000.0f);
  t->color.a = color.a * std::clamp(1.0f - age_ / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
}

void PointsPopup::onRemove() {
  if (SceneObject* label = label_.get()) world().remove(*label);
}

void PointsPopup::reflect(TypeBuilder<PointsPopup>& t) {
  t.field("points", &PointsPopup::points);
  t.field("fontSize", &PointsPopup::fontSize);
  t.field("rise", &PointsPopup::rise);
  t.field("lifetime", &PointsPopup::lifetime);
}

void HeadBurst::onActivate() {
  age_ = 0.0f;
  if (SceneObject* overlay = overlay_.get()) {
    overlay->setActive(true);
    if (Image* image = overlay->get<Image>()) image->color = color;
    return;
  }
  SceneObject* canvas = canvasObject(world());
  if (!canvas) return;
  SceneObject& overlay = world().create(object().name() + "Overlay", canvas);
  auto& r = overlay.add<UiRect>();
  r.anchorMin = {0.0f, 0.0f};
  r.anchorMax = {1.0f, 1.0f};
  r.size = {0.0f, 0.0f};
  auto& image = overlay.add<Image>();
  image.color = color;
  image.raycastTarget = false;  // the fight goes on under it
  overlay_ = &overlay;
}

void HeadBurst::onFrame() {
  age_ += clock().frameTime;
  if (age_ >= lifetime) {
    object().setActive(false);
    return;
  }
  if (SceneObject* o = overlay_.get())
    if (Image* image = o->get<Image>()) image->color.a = color.a * (1.0f - age_ / std::max(lifetime, 1e-3f));
}

void HeadBurst::onDeactivate() {
  if (SceneObject* o = overlay_.get()) o->setActive(false);
}

void HeadBurst::onRemove() {
  if (SceneObject* o = overlay_.get()) world().remove(*o);
}

}  // namespace dm
