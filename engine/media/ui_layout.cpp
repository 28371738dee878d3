#include "engine/media/ui_layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/small_sort.h"
#include "engine/core/world.h"
#include "engine/input/input_trail.h"

namespace dm {

namespace {
// Share of the screen's area a picture that takes presses must cover to count as a dialog's
// backdrop; a little under all of it, so a backdrop inset by a border still counts.
constexpr float kModalCover = 0.9f;

bool takesPresses(const Image* image, const RawImage* raw) {
  return (image && image->enabled() && image->raycastTarget) || (raw && raw->enabled() && raw->raycastTarget);
}

const SceneObject* inactiveOne(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (!o->activeSelf()) return o;
  return &object;  // active all the way up, yet not in the world's hierarchy
}
}  // namespace

bool boxContains(const glm::vec4& b, glm::vec2 p) {
  return p.x >= b.x && p.y >= b.y && p.x < b.x + b.z && p.y < b.y + b.w;
}

void dragSlider(Slider& slider, const glm::vec4& box, glm::vec2 point) {
  const float t = std::clamp((point.x - box.x) / std::max(box.z, 1.0f), 0.0f, 1.0f);
  const float value = slider.minValue + (slider.maxValue - slider.minValue) * t;
  InputTrail* trail = slider.world().controls().trail();
  if (trail) trail->sliderDragged(slider, value);
  const InputTrail::Consequences consequences(trail);
  World::Dispatch dispatch(slider.world());
  slider.setValue(value);
}

UiLayout::UiLayout() {
  // Room for a busy screen up front, so the first frames do not grow the lists.
  canvases_.reserve(8);
  boxes_.reserve(256);
  targets_.reserve(64);
}

void UiLayout::build(World& world, glm::vec2 screen) {
  screen_ = glm::max(screen, glm::vec2(1.0f));
  boxes_.clear();
  targets_.clear();
  canvases_.clear();
  modal_ = false;
  world.findComponents<Canvas>(canvases_);
  stableSortSmall(canvases_, [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  const glm::vec4 whole{0.0f, 0.0f, screen_.x, screen_.y};
  for (const Canvas* canvas : canvases_) {
    const float refWidth = canvas->referenceSize.x > 1.0f ? canvas->referenceSize.x : kReferenceScreen.x;
    const float refHeight = canvas->referenceSize.y > 1.0f ? canvas->referenceSize.y : kReferenceScreen.y;
    // The whole reference layout fits either way: a tall phone screen scales by its width, so
    // corner-anchored boxes keep their reference gaps instead of running into each other.
    const float scale = std::min(screen_.y / refHeight, screen_.x / refWidth);
    boxes_.push_back({&canvas->object(), whole, scale});
    layoutChildren(canvas->object(), whole, scale);
  }
  for (const UiBox& item : boxes_) gatherTargets(item);
}

void UiLayout::layoutChildren(const SceneObject& parent, const glm::vec4& parentBox, float scale) {
  for (const SceneObject* child : parent.children()) {
    if (!child->activeInHierarchy()) continue;
    glm::vec4 box = parentBox;
    if (const UiRect* rect = child->get<UiRect>(); rect && rect->enabled()) {
      // The rule works in reference pixels; the parent's box is converted back and forth.
      box = rect->place(parentBox / scale) * scale;
    }
    boxes_.push_back({child, box, scale});
    layoutChildren(*child, box, scale);
  }
}

void UiLayout::gatherTargets(const UiBox& item) {
  const SceneObject& o = *item.object;
  const glm::vec4& box = item.box;
  const bool blocks = takesPresses(o.get<Image>(), o.get<RawImage>());
  if (blocks) {
    const float covered = std::max(std::min(box.x + box.z, screen_.x) - std::max(box.x, 0.0f), 0.0f) *
                          std::max(std::min(box.y + box.w, screen_.y) - std::max(box.y, 0.0f), 0.0f);
    if (covered >= kModalCover * screen_.x * screen_.y) modal_ = true;
  }
  auto* self = const_cast<SceneObject*>(&o);
  bool interactive = false;
  if (Slider* slider = self->get<Slider>(); slider && slider->enabled()) {
    targets_.push_back({self, {}, slider, box});
    interactive = true;
  }
  // After the slider: on one object the button is the one pressed.
  if (Button* button = self->get<Button>(); button && button->enabled()) {
    targets_.push_back({self, button, {}, box});
    interactive = true;
  }
  // Neither a button nor a slider, yet a picture in the way: it swallows what lands on it.
  if (blocks && !interactive) targets_.push_back({self, {}, {}, box});
}

bool UiLayout::pressAt(glm::vec2 p, UiTarget& out) const {
  // Topmost first: the last thing laid out under the point decides, whatever lies beneath it.
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (!boxContains(it->box, p)) continue;
    const SceneObject* o = it->object.get();
    if (!o || !o->activeInHierarchy()) continue;
    out = *it;
    return true;
  }
  return false;
}

UiReach UiLayout::reach(const Button& button) const {
  const SceneObject& o = button.object();
  if (!o.activeInHierarchy()) return {UiReach::Why::Hidden, inactiveOne(o)};
  if (!button.enabled()) return {UiReach::Why::Disabled, &o};
  const auto mine = std::find_if(targets_.begin(), targets_.end(),
                                 [&](const UiTarget& t) { return t.button.get() == &button; });
  if (mine == targets_.end())
    return {button.interactable ? UiReach::Why::OffCanvas : UiReach::Why::NotInteractable, &o};
  const glm::vec4& b = mine->box;
  const glm::vec2 low = glm::max(glm::vec2(b.x, b.y), glm::vec2(0.0f));
  const glm::vec2 high = glm::min(glm::vec2(b.x + b.z, b.y + b.w), screen_);
  if (high.x <= low.x || high.y <= low.y) return {UiReach::Why::OffScreen, &o};
  UiTarget top;
  if (pressAt((low + high) * 0.5f, top) && top.button.get() != &button)
    return {UiReach::Why::Covered, top.object.get()};
  if (!button.interactable) return {UiReach::Why::NotInteractable, &o};
  return {};
}

}  // namespace dm
