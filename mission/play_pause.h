// The pause every run of play shares, a mission's and the endless run's: the pause dialog holds
// game time ("pause") and the sound until its own release lifts them; the back key toggles it
// and a window that loses the player's attention opens it. Also the one check before leaving
// the scene, so a dialog's button never thaws time for a load that cannot happen.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm::play {

inline constexpr std::string_view kPauseHold = "pause";
inline constexpr std::string_view kEndingHold = "ending";  // every ending's hold
inline constexpr std::string_view kBackControl = "Back";

// The pause dialog's hold on game time and the sound, taken and lifted. Lifting it restarts
// time only if nothing else holds it (an ending, a full-screen ad).
void holdForPause(Component& owner);
void releasePause(Component& owner);

// Whether `scene` is in the build; `who` names the caller in the one log line when it is not.
bool canLeaveFor(Component& owner, std::string_view scene, std::string_view who);

// Every frame: while play runs, a new loss of focus opens the pause (Owner::Pause) and the back
// key toggles it (Owner::Resume when `dialog` shows); under a full-screen ad the key is the ad's.
template <class Owner>
void answerPauseControls(Owner& owner, bool running, const ObjectRef& dialog, std::uint64_t& focusLossesSeen) {
  World& w = owner.world();
  if (const std::uint64_t losses = w.device().focusLosses(); losses != focusLossesSeen) {
    focusLossesSeen = losses;
    if (running && !w.time().isHeld(kPauseHold, &owner)) owner.Pause();
  }
  if (running && w.controls().pressedThisFrame(kBackControl)) {
    const SceneObject* pause = dialog.get();
    if (pause && pause->activeSelf())
      owner.Resume();
    else if (!w.time().held())
      owner.Pause();
  }
}

}  // namespace dm::play
