// CalculateDistance: measures the straight-line distance from the mission's starting point to
// the player every frame, shows it ("37 M ") and publishes the whole metres as
// "DistanceCovered". The spawner reads `distance`. Sends and answers nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;

// Whole metres of a distance, truncated toward zero. A distance past the int range (or not a
// number, after a physics blow-up) cannot be converted as it stands: it stops at the limit, or
// counts as none.
int wholeMetres(float metres);

class CalculateDistance : public Component {
  DM_COMPONENT(CalculateDistance)
 public:
  ObjectRef Player;
  ObjectRef StartingPosition;
  Ref<Text> DistanceText;
  float distance = 0.0f;  // metres

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<CalculateDistance>& t);
};

}  // namespace dm
