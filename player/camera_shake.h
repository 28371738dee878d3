// CameraShake: on an explosion. When it starts, a player within `reach` feels it: the view is
// jolted up and down a few times, harder the closer the blast, through the "dorecoil" kicks the
// player's camera answers, in pairs that cancel so the aim ends where it was.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class CameraShake : public Component {
  DM_COMPONENT(CameraShake)
 public:
  float reach = 15.0f;    // metres from the blast at which the shake has died away
  float strength = 8.0f;  // the first kick's "dorecoil" amount for a blast at the player's feet
  int jolts = 6;          // up-and-down pairs
  float settle = 0.7f;    // each pair's share of the one before

  void onStart() override;

  // How hard a player `distance` metres off is shaken: strength at 0, nothing at reach.
  float felt(float distance) const;

  static void reflect(TypeBuilder<CameraShake>& t) {
    t.field("reach", &CameraShake::reach);
    t.field("strength", &CameraShake::strength);
  }

 private:
  Routine Shake(float amount, ObjectRef player);
};

}  // namespace dm
