#include "ads/interstitial.h"

#include "engine/core/world.h"

namespace dm::ads {

void requestInterstitial(World& world) {
  // No ad network yet: the request is noted and the caller carries on, exactly as it would
  // when no interstitial is ready.
  world.log().info("Interstitial requested");
}

void fullScreenAdShown(World& world, const Component& manager) { world.time().hold(kFullScreenAdHold, &manager); }

void fullScreenAdClosed(World& world, const Component& manager) { world.time().release(kFullScreenAdHold, &manager); }

}  // namespace dm::ads
