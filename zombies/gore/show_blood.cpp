#include "zombies/gore/show_blood.h"

#include "engine/core/scene_object.h"

namespace dm {

namespace {
constexpr float kOverlaySeconds = 0.25f;  // how long a blow reddens the screen
}

Routine ShowBlood::hideSoon() {
  co_await seconds(kOverlaySeconds);
  object().setActive(false);
}

}  // namespace dm
