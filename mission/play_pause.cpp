/*
 * Takes and lifts the pause on game time and sound, and checks that a scene exists before play is
 * left for it.
 */
#include "mission/play_pause.h"

#include <string>

namespace dm::play {

void holdForPause(Component& owner) {
  // The hold is tied to its owner, so releasePause must be given the same component.
  owner.world().time().hold(kPauseHold, &owner);
  owner.world().audio().paused = true;
}

void releasePause(Component& owner) {
  World& w = owner.world();
  w.time().release(kPauseHold, &owner);
  w.time().setRunning(1.0f);
  w.audio().paused = false;
}

bool canLeaveFor(Component& owner, std::string_view scene, std::string_view who) {
  World& w = owner.world();
  if (w.scenes().find(scene)) return true;
  w.errorOnce(std::string(who) + ".scene." + std::string(scene),
              std::string(who) + ": scene \"" + std::string(scene) +
                  "\" is not in the build; play stays as it is. Add the scene to the build");
  return false;
}

}  // namespace dm::play
