/*
 * Free functions that look the ad manager up afresh through theManager on every request and
 * forward to it, so callers hold no pointer to it. Consent goes past the manager to Vorta, and the
 * two full-screen functions touch only game time.
 */
#include "ads/interstitial.h"

#include "ads/pelion_mediox_vorta.h"
#include "engine/core/world.h"
#include "packages/adsdk/ad_networks.h"
#include "packages/adsdk/vorta.h"

namespace dm::ads {

namespace {

// Returns null when no manager is registered, so callers test the result. All requests share one
// error key: the first to fail is named through what, and later ones stay quiet.
PelionMedioxVorta* theManager(World& world, const char* what) {
  PelionMedioxVorta* m = PelionMedioxVorta::Instance.get();
  if (!m)
    world.errorOnce("ads.manager", std::string("ads: no ad manager in the run, so ") + what +
                                       " shows nothing; build the ad objects into the scene");
  return m;
}

}  // namespace

void requestInterstitial(World& world) {
  world.log().info("Interstitial requested");
  if (PelionMedioxVorta* m = theManager(world, "the interstitial")) m->Call_PN_01_MX_Vorta_Interstitial();
}

void showMenuBanner(World& world) {
  if (PelionMedioxVorta* m = theManager(world, "the banner")) m->Call_Banner();
}

void leaveMenusForMission(World& world) {
  if (PelionMedioxVorta* m = theManager(world, "the interstitial")) {
    // The banner goes whether or not a network then has an interstitial ready.
    m->Call_HideBanner();
    m->Call_PN_01_MX_Vorta_Interstitial();
  }
}

void leaveMenusForRun(World& world) {
  if (PelionMedioxVorta* m = theManager(world, "the banner")) m->Call_HideBanner();
}

void rewardFromMissionSelection(World& world) {
  if (PelionMedioxVorta* m = theManager(world, "the free-cash video")) m->Call_Rewarded();
}

void recordPrivacyConsent(World& world) {
  // Straight to the network, as the SDK is told: the ad manager need not be up yet.
  adsdk::MetaData consent;
  consent.category = "gdpr";
  consent.set("consent", "true");
  adsdk::vorta(world).setMetaData(consent);
}

// The release below passes the same name and owner, which identify the hold.
void fullScreenAdShown(World& world, const Component& owner) { world.time().hold(kFullScreenAdHold, &owner); }

void fullScreenAdClosed(World& world, const Component& owner) { world.time().release(kFullScreenAdHold, &owner); }

}  // namespace dm::ads
