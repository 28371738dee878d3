// RouteEnd: a trigger at the far end of a mission's route. The first time an object tagged
// "Player" enters it, it fires OnPlayerArrived (the scene binds it to the judgement,
// GamePlay.DelayLevelComplete). Answers the trigger-enter moment; sends nothing else.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace dm {

class RouteEnd : public Component {
  DM_COMPONENT(RouteEnd)
 public:
  Event OnPlayerArrived;
  bool arrived = false;  // fired already; a route ends once

  void onTriggerEnter(Collider& other) override;

  static void reflect(TypeBuilder<RouteEnd>& t) { t.field("arrived", &RouteEnd::arrived); }
};

}  // namespace dm
