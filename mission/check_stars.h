// CheckStars: on a mission button of the mission selection screen, shows the two- or
// three-star picture for that mission's stored rating, once, before its first frame.
// Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class CheckStars : public Component {
  DM_COMPONENT(CheckStars)
 public:
  ObjectRef _2Stars;
  ObjectRef _3Stars;
  int LevelIndex = 0;

  void onStart() override;

  static void reflect(TypeBuilder<CheckStars>& t) {
    t.field("_2Stars", &CheckStars::_2Stars).field("_3Stars", &CheckStars::_3Stars);
    t.field("LevelIndex", &CheckStars::LevelIndex);
  }
};

}  // namespace dm
