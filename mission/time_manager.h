// TimeManager: the idle prompt. While the mission runs it shows the go picture when the
// player's whole-metre distance from the start has not changed for five ticks in a row
// (4.6 s after a move, then every 4.5 s). GamePlay switches it through StartTimer and hides
// GoImage at an ending; it reads "DistanceCovered" and sends nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/animation.h"

namespace dm {

class TimeManager : public Component {
  DM_COMPONENT(TimeManager)
 public:
  static inline Ref<TimeManager> instance;

  ObjectRef GoImage;
  AnimationClip clip;      // only its length counts: how long the picture stays up
  bool StartTimer = false;
  float CurrentDistance = 0.0f;
  float LastDistance = 0.0f;
  int secondCount = 5;     // idle ticks left before the next prompt
  float milliCount = 10.0f;  // tenths of a second to the next tick

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<TimeManager>& t) {
    t.field("GoImage", &TimeManager::GoImage);
    t.field("StartTimer", &TimeManager::StartTimer);
    t.field("CurrentDistance", &TimeManager::CurrentDistance);
    t.field("LastDistance", &TimeManager::LastDistance);
    t.field("secondCount", &TimeManager::secondCount);
    t.field("milliCount", &TimeManager::milliCount);
  }

 private:
  Routine Prompt();
};

}  // namespace dm
