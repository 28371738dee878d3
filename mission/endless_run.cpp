/*
 * Carries one run from start to results: onStart clears the counters and raises running, onFrame
 * refreshes the HUD while it is up, and RunOver lowers it and fills the results. Kills and
 * distance are read from the store, where other components put them; only the time survived is
 * counted here.
 */
#include "mission/endless_run.h"

#include <algorithm>
#include <string>

#include "ads/interstitial.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/scene_names.h"
#include "mission/game_play.h"
#include "mission/play_pause.h"
#include "mission/text_number.h"
#include "progress/keys.h"

namespace dm {

// field is the reference's name in the scene; it goes into the error key, so each unset object is
// reported under its own.
void EndlessRun::show(const ObjectRef& object, bool shown, const char* field) {
  if (SceneObject* o = object.get()) {
    o->setActive(shown);
    return;
  }
  world().errorOnce(std::string("EndlessRun.") + field,
                    std::string("EndlessRun: ") + field + " is not set in the scene; nothing to show");
}

// Kills are stored by cause, so the total is a sum: 12, 2 and 1 give 15.
int EndlessRun::kills() const {
  const Store& s = store();
  return s.getInt(keys::kTotalKilledZombies) + s.getInt(keys::kKilledByBarrel) + s.getInt(keys::kKilledByGrenade);
}

void EndlessRun::onCreate() {
  instance = this;
  // Starting from the device's present count keeps focus losses from before this scene from being
  // taken for new ones.
  focusLossesSeen_ = world().device().focusLosses();
}

void EndlessRun::onStart() {
  // A run counts its own kills: what the last mission or run left in the counters goes.
  store().setInt(keys::kTotalKilledZombies, 0);
  store().setInt(keys::kKilledByBarrel, 0);
  store().setInt(keys::kKilledByGrenade, 0);
  // Time and sound are set going explicitly, so a pause left by the previous scene does not carry
  // into the run.
  world().time().setRunning(1.0f);
  world().audio().paused = false;
  timeSurvived = 0.0f;
  running = true;
  // Only reported here. The bad value stays stored until RunOver, which counts it as 0, so a run
  // of 1 m or more replaces it.
  if (const int best = store().getInt(keys::kEndlessBestDistance); best < 0) {
    world().log().error("EndlessRun: \"EndlessBestDistance\" holds " + std::to_string(best) +
                        ", which is no distance; counting the best as 0 until a run sets it afresh");
  }
}

void EndlessRun::onFrame() {
  // Leaving the window, or the back key, pauses a run under way, as in a mission.
  play::answerPauseControls(*this, running, PauseDG, focusLossesSeen_);
  // Once the run is over the HUD and timeSurvived stand still, so the results show the final time.
  if (!running) return;
  timeSurvived += clock().frameTime;
  showNumber(KillsTxt.get(), kills());
  showNumber(DistanceTxt.get(), store().getInt(keys::kDistanceCovered), " M");
  showClock(TimeTxt.get(), static_cast<double>(timeSurvived), kLongestClockSeconds);
}

void EndlessRun::Pause() {
  play::holdForPause(*this);
  show(PauseDG, true, "PauseDG");
}

void EndlessRun::Resume() {
  play::releasePause(*this);
  show(PauseDG, false, "PauseDG");
}

void EndlessRun::Restart() {
  // Asked before leaveScene, so a refusal leaves both the clock and the scene as they were.
  if (!play::canLeaveFor(*this, scenes::kEndlessRun, "EndlessRun")) return;
  world().time().leaveScene();
  world().loadScene(scenes::kEndlessRun);
}

void EndlessRun::MainMenu() {
  if (!play::canLeaveFor(*this, scenes::kMainMenu, "EndlessRun")) return;
  world().time().leaveScene();
  world().loadScene(scenes::kMainMenu);
}

void EndlessRun::RunOver() {
  if (!running) return;  // a death event heard twice ends the run once
  running = false;
  world().time().hold(play::kEndingHold, this);
  // Keeps an open pause dialog from standing together with the results.
  if (SceneObject* pause = PauseDG.get()) pause->setActive(false);

  const int metres = store().getInt(keys::kDistanceCovered);
  const int best = std::max(0, store().getInt(keys::kEndlessBestDistance));  // a damaged value counts as 0
  // Strictly farther: with a best of 300, another 300 is no record and 301 is. A first run of 0 m
  // sets none either.
  const bool beaten = metres > best;
  if (beaten) {
    store().setInt(keys::kEndlessBestDistance, metres);
    store().sync();  // a record is a milestone: on disk now, not with the next frame's commit
  }
  showNumber(RunKills.get(), kills());
  showNumber(RunDistance.get(), metres, " M");
  showClock(RunTime.get(), static_cast<double>(timeSurvived), kLongestClockSeconds);
  // best was read before the new record was stored, so a beaten best is shown as this run's
  // metres.
  showNumber(BestDistance.get(), beaten ? metres : best, " M");
  // Set either way, so the label is also hidden when the best stands.
  if (SceneObject* label = NewBest.get()) label->setActive(beaten);
  // Shown last, with its texts already filled in.
  show(RunOverDG, true, "RunOverDG");
  ads::requestInterstitial(world());
}

void EndlessRun::reflect(TypeBuilder<EndlessRun>& t) {
  t.field("KillsTxt", &EndlessRun::KillsTxt);
  t.field("DistanceTxt", &EndlessRun::DistanceTxt);
  t.field("TimeTxt", &EndlessRun::TimeTxt);
  t.field("ZombiesKilled", &EndlessRun::ZombiesKilled);
  t.field("Cash", &EndlessRun::Cash);
  t.field("PauseDG", &EndlessRun::PauseDG);
  t.field("RunOverDG", &EndlessRun::RunOverDG);
  t.field("RunKills", &EndlessRun::RunKills);
  t.field("RunDistance", &EndlessRun::RunDistance);
  t.field("RunTime", &EndlessRun::RunTime);
  t.field("BestDistance", &EndlessRun::BestDistance);
  t.field("NewBest", &EndlessRun::NewBest);
  // onStart sets this and running afresh, so values given by the scene do not last into the run.
  t.field("timeSurvived", &EndlessRun::timeSurvived);
  t.field("running", &EndlessRun::running);
  t.op("Pause", &EndlessRun::Pause);
  t.op("Resume", &EndlessRun::Resume);
  t.op("Restart", &EndlessRun::Restart);
  t.op("MainMenu", &EndlessRun::MainMenu);
  t.op("RunOver", &EndlessRun::RunOver);
}

}  // namespace dm
