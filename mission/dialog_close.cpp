/*
 * Hides the referenced dialog on Close; an unset reference is reported and nothing else changes.
 */
#include "mission/dialog_close.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

void DialogClose::Close() {
  if (SceneObject* d = dialog.get())
    d->setActive(false);
  else
    world().errorOnce("DialogClose.dialog", "DialogClose: dialog is not set; the close button does nothing");
}

}  // namespace dm
