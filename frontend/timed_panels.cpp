/*
 * Switches objects on and off, one class by a timer and the other by hiding a whole row before
 * showing the chosen entry.
 */
#include "frontend/timed_panels.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

// Tied to activation rather than to start, so a notice shown again is timed again.
void WaitAndDeactive::onActivate() { start(deactive(deactivetime)); }

Routine WaitAndDeactive::deactive(float time) {
  co_await seconds(time);
  object().setActive(false);
}

void Highlighimages::hideAll() {
  for (const ObjectRef& image : images)
    if (SceneObject* o = image.get()) o->setActive(false);
}

void Highlighimages::onStart() { hideAll(); }

void Highlighimages::Click(int i) {
  // Checked before hideAll, so a bad index leaves the row untouched: with 3 images, both -1 and 3
  // are refused.
  if (i < 0 || i >= static_cast<int>(images.size())) {
    world().log().warning("Highlighimages: no image " + std::to_string(i) + " of " + std::to_string(images.size()) +
                          "; the highlight stays where it was");
    return;
  }
  hideAll();
  if (SceneObject* o = images[static_cast<std::size_t>(i)].get()) o->setActive(true);
}

}  // namespace dm
