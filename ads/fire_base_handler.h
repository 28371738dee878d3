// FireBaseHandler: the analytics hooks, the one place mission and ad events are reported.
// No analytics back end is attached: each hook writes one info line to the log
// ("Analytics: EventComplete(4)"), which is what scripts and tests read. Answers its six
// hooks; sends nothing. Callers reach it through FireBaseHandler::Analytics and skip the
// report when it is empty.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class FireBaseHandler : public Component {
  DM_COMPONENT(FireBaseHandler)
 public:
  // The registered hook object; set when a handler starts, never cleared by the game.
  static inline Ref<FireBaseHandler> Analytics;

  void onStart() override;

  void EventComplete(int LevelNo);
  void EventFail(int LevelNo);
  void InterstetialEvent(const std::string& Network);
  void RewardedEvent(const std::string& Network);
  void BannerEvent(const std::string& Network);
  void FireBaseEvent();

  static void reflect(TypeBuilder<FireBaseHandler>& t);

 private:
  void note(const std::string& call);
};

}  // namespace dm
