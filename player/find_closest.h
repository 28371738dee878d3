// FindClosest: the aim assistance's list of zombies in play, on the player. The spawner is the
// only one that adds to it or takes from it, keeping it in step with its own list; the
// trigger by the barrels sets `wait` to start the search for the nearest zombie again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class FindClosest : public Component {
  DM_COMPONENT(FindClosest)
 public:
  static inline Ref<FindClosest> instance;

  std::vector<ObjectRef> allEnemiesList;  // zombies in play, in spawn order
  bool wait = true;  // tracking on; cleared while a barrel holds the aim

  void onCreate() override { instance = this; }

  static void reflect(TypeBuilder<FindClosest>& t) {
    t.field("allEnemiesList", &FindClosest::allEnemiesList);
    t.field("wait", &FindClosest::wait);
  }
};

}  // namespace dm
