// MissionStartPoint: puts its object (the point distances are measured from) on the selected
// mission's start point when the scene is set up, right after GamePlay has placed the player
// there. Build it after GamePlay. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class GamePlay;

class MissionStartPoint : public Component {
  DM_COMPONENT(MissionStartPoint)
 public:
  Ref<GamePlay> game;

  void onCreate() override;

  static void reflect(TypeBuilder<MissionStartPoint>& t);
};

}  // namespace dm
