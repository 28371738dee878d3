// The one call site through which missions ask for an interstitial ad (every ending and the
// move to the next mission). Until the ad manager exists the request is only logged, as
// "Interstitial requested"; the ad manager's interstitial call replaces the body, and no
// caller changes. A shown full-screen ad stops game time through the hold below.
#pragma once

#include <string_view>

namespace dm {
class Component;
class World;
}  // namespace dm

namespace dm::ads {

void requestInterstitial(World& world);

// While a full-screen ad covers the screen, game time holds. The ad manager owns the hold: it
// outlives every scene, so a scene change under the ad does not lift it, and a manager that is
// removed takes its hold with it.
inline constexpr std::string_view kFullScreenAdHold = "ad";
void fullScreenAdShown(World& world, const Component& manager);
void fullScreenAdClosed(World& world, const Component& manager);

}  // namespace dm::ads
