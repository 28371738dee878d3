// GameManager: the endless run's scene singleton. It keeps which ground patch leaps next, the
// one thing the leapfrogging (Endless) must remember between markers. Reached as
// GameManager::instance from its creation on; sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class GameManager : public Component {
  DM_COMPONENT(GameManager)
 public:
  static inline Ref<GameManager> instance;

  bool patch_1 = false;  // false: Patch_1 leaps next; true: Patch_2 does

  void onCreate() override { instance = this; }

  static void reflect(TypeBuilder<GameManager>& t) { t.field("patch_1", &GameManager::patch_1); }
};

// EndlessEnvironment: marks the endless run's surroundings; reached as
// EndlessEnvironment::instance from its creation on. It has no behaviour of its own.
class EndlessEnvironment : public Component {
  DM_COMPONENT(EndlessEnvironment)
 public:
  static inline Ref<EndlessEnvironment> instance;

  void onCreate() override { instance = this; }
};

}  // namespace dm
