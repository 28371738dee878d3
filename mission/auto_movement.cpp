/*
 * Starts a walk in MoveTowardPos, then polls the agent each frame until it has arrived; walking
 * links the two and keeps onFrame idle between walks. Footsteps, turning and the agent are
 * switched for the walk and switched back before the arrival event fires.
 */
#include "mission/auto_movement.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "packages/weaponkit/player_turn.h"

namespace dm {

void AutoMovement::setTurning(bool on) {
  if (PlayerTurn* turn = object().get<PlayerTurn>()) turn->setEnabled(on);
}

void AutoMovement::MoveTowardPos(SceneObject* newDestinatin) {
  NavAgent* a = agent.get();
  if (!newDestinatin || !a) {
    // When both are missing, the agent is the one reported.
    world().errorOnce(a ? "AutoMovement.destination" : "AutoMovement.agent",
                      std::string("AutoMovement: MoveTowardPos needs ") +
                          (a ? "a destination object" : "the agent field set") + "; the player stays");
    return;
  }
  if (!GoGo.empty()) {
    // The pick is used as an index, so the upper bound must stay excluded: 3 clips allow 0 to 2.
    const int pick = random().range(0, static_cast<int>(GoGo.size()));
    if (AudioSource* voice = audios.get()) voice->playOneShot(GoGo[static_cast<std::size_t>(pick)]);
  } else {
    world().errorOnce("AutoMovement.GoGo", "AutoMovement: GoGo holds no clip; walks start without a voice line");
  }
  if (SceneObject* steps = footsteps.get()) steps->setActive(true);
  setTurning(false);
  // Arrival switches the agent off, so it is switched on again before it gets a destination.
  a->setEnabled(true);
  a->setDestination(newDestinatin->position());
  walking = true;
}

void AutoMovement::onFrame() {
  if (!walking) return;
  NavAgent* a = agent.get();
  if (!a) {
    walking = false;
    return;
  }
  const glm::vec3 v = a->velocity();
  const bool stopped = v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
  // Arrival needs a finished path search, a remaining distance within stoppingDistance, and an
  // agent that has no path or stands exactly still. One already in range but still rolling along
  // its path counts as walking.
  if (a->pathPending() || a->remainingDistance() > a->stoppingDistance || (a->hasPath() && !stopped)) return;
  if (SceneObject* steps = footsteps.get()) steps->setActive(false);
  setTurning(true);
  a->setEnabled(false);
  // Cleared before the event, so a listener may call MoveTowardPos at once without its new walk
  // being cancelled here.
  walking = false;
  OnReachingDestination.invoke();
}

void AutoMovement::reflect(TypeBuilder<AutoMovement>& t) {
  t.field("footsteps", &AutoMovement::footsteps);
  t.field("audios", &AutoMovement::audios);
  t.field("agent", &AutoMovement::agent);
  t.op("MoveTowardPos", &AutoMovement::MoveTowardPos);
}

}  // namespace dm
