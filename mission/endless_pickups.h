// EndlessPickups: the ammunition boxes of one endless patch. A box the runner takes is gone
// from its patch; each time the patch leaps ahead every empty spot gets a fresh box, so the
// road ahead always has its boxes, however far the run goes. Sends and answers nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class EndlessPickups : public Component {
  DM_COMPONENT(EndlessPickups)
 public:
  std::string pickupTemplate = "AmmoPickup";  // spawned at each spot; gets the AmmoPickup
  std::vector<float> spots;                   // metres along the patch (x), on the crown of the road
  int amountAmmo = 30;                        // rounds a box hands over

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<EndlessPickups>& t) {
    t.field("pickupTemplate", &EndlessPickups::pickupTemplate);
    t.field("amountAmmo", &EndlessPickups::amountAmmo);
  }

 private:
  void refill();
  std::vector<ObjectRef> boxes_;  // one a spot; empty once taken
  float placedAt_ = 0.0f;         // the patch's x when the boxes were last filled
};

}  // namespace dm
