// ZombieScript: on a zombie's root. Books the zombie's kill (DestroyHead, called by its hit
// zones) and shows the kill's gore: the head knocked off one kill in four, the broken pieces
// shown and the whole body hidden where the figure has them. DestroyZombie knocks off one
// detachable piece, for bindings made in the scene. Hands DeathParticles to the AiAgent.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class ZombieScript : public Component {
  DM_COMPONENT(ZombieScript)
 public:
  ObjectRef DeathParticles;  // shown as the zombie dies
  ObjectRef head;            // the head's mesh
  // Detachable pieces: 0 stands alone; in (1, 2), (3, 4) and (5, 6) the first goes whenever
  // the second does (a hand with its forearm).
  std::vector<ObjectRef> Parts;
  ObjectRef Breakable;     // optional: shown on the kill
  ObjectRef ParentToHide;  // optional: hidden on the kill

  void onCreate() override;

  void DestroyHead();
  void DestroyZombie();

  static void reflect(TypeBuilder<ZombieScript>& t);
};

}  // namespace dm
