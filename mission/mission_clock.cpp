#include "mission/mission_clock.h"

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "mission/game_play.h"

namespace dm {

void MissionClock::onFrame() {
  GamePlay* g = game.get();
  if (!g) {
    world().errorOnce("MissionClock.game", "MissionClock: game is not set; the mission has no time limit");
    return;
  }
  if (!g->timecheck) {
    counting_ = false;
    // Before the start the panel shows the whole limit; after an ending the clock stays put.
    if (!ran_) g->UpdateTimer(g->totaltime);
    return;
  }
  if (!counting_) {
    counting_ = true;
    ran_ = true;
    timeLeft = g->totaltime;
  }
  timeLeft -= clock().frameTime;
  if (timeLeft <= 0.0f) {
    timeLeft = 0.0f;
    counting_ = false;
    g->UpdateTimer(0.0f);
    g->Time_Over();
    return;
  }
  g->UpdateTimer(timeLeft);
}

void MissionClock::reflect(TypeBuilder<MissionClock>& t) {
  t.field("game", &MissionClock::game);
  t.field("timeLeft", &MissionClock::timeLeft);
}

}  // namespace dm
