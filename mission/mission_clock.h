// MissionClock: counts the mission's time limit down while GamePlay's `timecheck` is set,
// shows what is left through GamePlay.UpdateTimer every frame, and calls GamePlay.Time_Over
// when it runs out. Counts game time, so pausing stops it. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class GamePlay;

class MissionClock : public Component {
  DM_COMPONENT(MissionClock)
 public:
  Ref<GamePlay> game;
  float timeLeft = 0.0f;  // seconds, while counting

  void onFrame() override;

  static void reflect(TypeBuilder<MissionClock>& t);

 private:
  bool counting_ = false;
  bool ran_ = false;  // counted at least once this scene
};

}  // namespace dm
