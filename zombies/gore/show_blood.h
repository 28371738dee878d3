// ShowBlood: on the full-screen blood overlay a zombie's blow shows; it hides the overlay again
// a quarter of a second of game time after each showing. PEDestoryTimed: a marker on gore
// effect templates, with no behaviour.
#pragma once

#include "engine/core/component.h"

namespace dm {

class ShowBlood : public Component {
  DM_COMPONENT(ShowBlood)
 public:
  void onActivate() override { start(hideSoon()); }

 private:
  Routine hideSoon();
};

class PEDestoryTimed : public Component {
  DM_COMPONENT(PEDestoryTimed)
};

}  // namespace dm
