// EndlessBackstop: a wall across the road that keeps to the near end of whichever of the two
// endless patches lies behind, so a runner who turns back meets a wall, not the ground's
// edge. Every frame it stands at the smaller x of the two patches. Behind it the ground has
// leapt away: each time it moves, the zombies left back there, alive or dead, are taken away,
// the living ones out of the spawner's play. Sends and answers nothing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class AiAgent;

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

 private:
  void clearBehind(float wallX);
  std::vector<AiAgent*> zombies_;  // reused by every clearing
};

}  // namespace dm
