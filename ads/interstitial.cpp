#include "ads/interstitial.h"

#include "engine/core/world.h"

namespace dm::ads {

void requestInterstitial(World& world) {
  // No ad network yet: the request is noted and the caller carries on, exactly as it would
  // when no interstitial is ready.
  world.log().info("Interstitial requested");
}

}  // namespace dm::ads
