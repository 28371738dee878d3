#include "mission/time_manager.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "progress/keys.h"

namespace dm {

namespace {
// A reset gives the first tick a full second; later ticks come every 0.9 s.
constexpr float kFirstTick = 10.0f;
constexpr float kLaterTick = 9.0f;
constexpr int kIdleTicks = 5;
// Tenths of a second still left that count as none: frame times add up with rounding error,
// and without this slack a tick due at the end of a frame would come one frame late.
constexpr float kTickSlack = 1e-3f;
}  // namespace

void TimeManager::onStart() {
  instance = this;
  StartTimer = false;
  milliCount = kFirstTick;
  secondCount = kIdleTicks;
  LastDistance = static_cast<float>(store().getInt(keys::kDistanceCovered));
}

void TimeManager::onFrame() {
  if (!StartTimer) return;
  milliCount -= 10.0f * clock().frameTime;
  CurrentDistance = static_cast<float>(store().getInt(keys::kDistanceCovered));
  if (milliCount <= kTickSlack) {
    --secondCount;
    milliCount = kLaterTick;  // what fell below 0 is dropped
    if (CurrentDistance != LastDistance) {
      milliCount = kFirstTick;
      secondCount = kIdleTicks;
    }
    LastDistance = CurrentDistance;
  }
  if (secondCount <= 0) {
    secondCount = kIdleTicks;
    start(Prompt());
  }
}

Routine TimeManager::Prompt() {
  SceneObject* picture = GoImage.get();
  if (!picture) {
    world().errorOnce("TimeManager.GoImage", "TimeManager: GoImage is not set; the idle prompt shows nothing");
    co_return;
  }
  picture->setActive(true);
  co_await seconds(clip.length);
  if (SceneObject* p = GoImage.get()) p->setActive(false);
}

}  // namespace dm
