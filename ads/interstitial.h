// The call sites through which the rest of the game reaches the ad manager: the missions ask
// for an interstitial at every ending and on the move to the next mission (logged as
// "Interstitial requested"), and the menus show the banner, hide it on the way into a mission
// ask for the free-cash video and pass the privacy screen's consent on. Without a manager in the run nothing shows (said once) and
// the caller carries on. A shown full-screen ad stops game time through the hold below.
#pragma once

#include <string_view>

namespace dm {
class Component;
class World;
}  // namespace dm

namespace dm::ads {

void requestInterstitial(World& world);

// A screen with the main menu opens: the banner is requested.
void showMenuBanner(World& world);
// The main menu's way into a mission: the banner goes, then an interstitial.
void leaveMenusForMission(World& world);
// The main menu's way into the endless run: the banner goes (it would sit over the run's HUD);
// the run's one interstitial comes at its end.
void leaveMenusForRun(World& world);
// Mission selection's free-cash button: a rewarded video, 500 cash when watched to the end.
void rewardFromMissionSelection(World& world);
// The privacy screen's accept: the video-ad network gets the consent record ("gdpr":
// "consent" = "true").
void recordPrivacyConsent(World& world);

// While a full-screen ad covers the screen, game time holds. The ad screen owns the hold: it
// outlives every scene, so a scene change under the ad does not lift it, and an owner that is
// removed takes its hold with it.
inline constexpr std::string_view kFullScreenAdHold = "ad";
void fullScreenAdShown(World& world, const Component& owner);
void fullScreenAdClosed(World& world, const Component& owner);

}  // namespace dm::ads
