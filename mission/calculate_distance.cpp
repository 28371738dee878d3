/*
 * Turns two positions into whole metres each frame and hands the same number to the text and to
 * the store, where other components read it. The stored value is zeroed at start, so an earlier
 * distance does not carry over.
 */
#include "mission/calculate_distance.h"

#include <climits>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "mission/text_number.h"
#include "progress/keys.h"

namespace dm {

int wholeMetres(float metres) {
  // NaN fails every comparison, so the negated test sends it to 0 together with negatives. The
  // upper bound is 2^31, which a float holds exactly, unlike INT_MAX; 37.9 gives 37.
  return !(metres >= 0.0f) ? 0 : (metres >= 2147483648.0f ? INT_MAX : static_cast<int>(metres));
}

void CalculateDistance::onStart() { store().setInt(keys::kDistanceCovered, 0); }

void CalculateDistance::onFrame() {
  SceneObject* player = Player.get();
  SceneObject* start = StartingPosition.get();
  if (!player || !start) {
    world().errorOnce("CalculateDistance.refs",
                      "CalculateDistance: Player or StartingPosition is not set; the distance stays at 0");
    return;
  }
  distance = glm::distance(start->position(), player->position());
  const int whole = wholeMetres(distance);
  showNumber(DistanceText.get(), whole, " M ");
  store().setInt(keys::kDistanceCovered, whole);
}

void CalculateDistance::reflect(TypeBuilder<CalculateDistance>& t) {
  t.field("Player", &CalculateDistance::Player);
  t.field("StartingPosition", &CalculateDistance::StartingPosition);
  t.field("DistanceText", &CalculateDistance::DistanceText);
  t.field("distance", &CalculateDistance::distance);
}

}  // namespace dm
