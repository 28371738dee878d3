// The one call site through which missions ask for an interstitial ad (every ending and the
// move to the next mission). Until the ad manager exists the request is only logged, as
// "Interstitial requested"; the ad manager's interstitial call replaces the body, and no
// caller changes.
#pragma once

namespace dm {
class World;
}

namespace dm::ads {

void requestInterstitial(World& world);

}  // namespace dm::ads
