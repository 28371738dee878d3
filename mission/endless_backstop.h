// EndlessBackstop: a wall across the road that keeps to the near end of whichever of the two
// endless patches lies behind, so a runner who turns back meets a wall, not the ground's
// edge. Every frame it stands at the smaller x of the two patches. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class EndlessBackstop : public Component {
  DM_COMPONENT(EndlessBackstop)
 public:
  ObjectRef Patch_1;
  ObjectRef Patch_2;

  void onFrame() override;

  static void reflect(TypeBuilder<EndlessBackstop>& t) {
    t.field("Patch_1", &EndlessBackstop::Patch_1);
    t.field("Patch_2", &EndlessBackstop::Patch_2);
  }
};

}  // namespace dm
