#include "frontend/loading_image.h"

#include "engine/core/scene_object.h"

namespace dm {

namespace {
constexpr float kDotSeconds = 0.5f;  // each state of the row stands this long
}  // namespace

void LoadingImage::showAll(bool shown) {
  for (const ObjectRef& dot : Dots)
    if (SceneObject* d = dot.get()) d->setActive(shown);
}

void LoadingImage::onStart() {
  showAll(false);
  if (!Dots.empty()) start(StartDots());
}

Routine LoadingImage::StartDots() {
  std::size_t i = 0;
  for (;;) {
    if (SceneObject* d = Dots[i].get()) d->setActive(true);
    co_await seconds(kDotSeconds);
    if (i + 1 == Dots.size()) {
      // The first dot lights in the same step, so the empty row is never seen.
      showAll(false);
      i = 0;
    } else {
      ++i;
    }
  }
}

}  // namespace dm
