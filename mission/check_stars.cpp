/*
 * Hides both pictures, then shows at most one, chosen by the rating stored for LevelIndex; a
 * rating other than 2 or 3 shows neither.
 */
#include "mission/check_stars.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "progress/keys.h"

namespace dm {

void CheckStars::onStart() {
  SceneObject* two = _2Stars.get();
  SceneObject* three = _3Stars.get();
  if (!two || !three) {
    world().errorOnce("CheckStars.pictures", "CheckStars: _2Stars or _3Stars is not set; star ratings are not shown");
  }
  // Each picture is checked by itself, so one left unset does not stop the other.
  if (two) two->setActive(false);
  if (three) three->setActive(false);
  const int stars = store().getInt(keys::stars2Level(LevelIndex));
  if (stars == 2 && two) two->setActive(true);
  else if (stars == 3 && three) three->setActive(true);
}

}  // namespace dm
