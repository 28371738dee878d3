/*
 * Moves its object to the selected mission's start point, using the index GamePlay has already
 * corrected, or leaves it in place when there is none.
 */
#include "mission/mission_start_point.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "mission/game_play.h"

namespace dm {

void MissionStartPoint::onCreate() {
  GamePlay* g = game.get();
  const int m = g ? g->SelectedLevels : -1;
  // The tests run left to right, so PlayerPos is indexed only once the index is known to fit.
  if (!g || m < 0 || static_cast<std::size_t>(m) >= g->PlayerPos.size() || !g->PlayerPos[m]) {
    world().errorOnce("MissionStartPoint", "MissionStartPoint: no start point for the selected mission; "
                                           "distances are measured from where this object stands");
    return;
  }
  const SceneObject& start = *g->PlayerPos[m];
  object().setPositionAndRotation(start.position(), start.rotation());
}

void MissionStartPoint::reflect(TypeBuilder<MissionStartPoint>& t) {
  t.field("game", &MissionStartPoint::game);
}

}  // namespace dm
