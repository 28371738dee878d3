// PelionMedioxVorta: the one way the game shows ads. Drives the Vorta video-ad SDK and the
// Mediox mediation SDK: starts both, records ad consent with Vorta, tries the networks for
// interstitials in each variant's order, shows rewarded videos and pays 500 cash for each one
// watched to the end (only when a network says so), shows and removes the banner, and logs
// every mediation notification. Reports shown ads to FireBaseHandler. One manager serves the
// run: the first created becomes Instance and outlives every scene; a later one never
// subscribes, since every subscribed manager would pay again for the same video.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "packages/adsdk/mediox.h"
#include "packages/adsdk/vorta.h"

namespace dm {

class Text;

class PelionMedioxVorta : public Component, public adsdk::VortaListener {
  DM_COMPONENT(PelionMedioxVorta)
 public:
  // The first manager created; set once, never cleared.
  static inline Ref<PelionMedioxVorta> Instance;

  bool AcceptGDPRPVCOnAwake = false;
  std::string VortaAdsId_And;
  bool useVortaAdsTestMode = false;
  std::string medioxID;
  bool isMX_BannerLoaded = true;
  Ref<Text> statusLabel;  // optional: the last banner status, for testing

  // What every reward costs the advertiser and pays the player.
  static constexpr int kRewardCash = 500;

  void onCreate() override;
  void onActivate() override;
  void onStart() override;

  // --- Interstitials ----------------------------------------------------------------------------
  void Call_PN_01_MX_Vorta_Interstitial();
  void Call_Vorta_PN_02_MX_Interstitial();
  void Call_PN_02_Vorta_MX_Interstitial();
  void Call_MX_PN_02_Vorta_Interstitial();
  void Call_PN_02_MX_Vorta_Interstitial();
  void Call_Vorta_MX_PN_Interstitial();
  // --- Vorta alone ------------------------------------------------------------------------------
  void VortaRewrdedVideo();
  void VortaInterstitial();
  void VortaInterstitial_Video();
  // --- Rewarded videos --------------------------------------------------------------------------
  void Call_Rewarded();
  void Call_Rewarded_Menu();
  // --- Banner -----------------------------------------------------------------------------------
  void Call_Banner();
  void Call_HideBanner();
  // --- Consent and set-up -----------------------------------------------------------------------
  void AcceptGDPR();
  void AcceptCCPA();
  bool IsAdsAccepted();
  void InitializeVorta();
  void InitializeMediox();
  void InitializeMedioxCallBacks();
  void Reset_All_Reward_Placement_Keys();
  void Call_AllRewardedVideoSuccess();

  // Vorta's listener: only a finished "rewardedVideo" has an effect.
  void onVortaAdsReady(const std::string& placementId) override;
  void onVortaAdsDidStart(const std::string& placementId) override;
  void onVortaAdsDidError(const std::string& message) override;
  void onVortaAdsDidFinish(const std::string& placementId, adsdk::ShowResult result) override;

  // --- Mediox notifications: each writes one log line ----------------------------------------------
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const adsdk::MedioxPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const adsdk::MedioxError& error);
  void RewardedVideoAdClickedEvent(const adsdk::MedioxPlacement& placement);
  void RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instance);
  void RewardedVideoAdClosedDemandOnlyEvent(const std::string& instance);
  void RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instance);
  void RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instance);
  void RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instance, const adsdk::MedioxError& error);
  void RewardedVideoAdClickedDemandOnlyEvent(const std::string& instance);
  void RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instance, const adsdk::MedioxError& error);
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const adsdk::MedioxError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const adsdk::MedioxError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void InterstitialAdReadyDemandOnlyEvent(const std::string& instance);
  void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instance, const adsdk::MedioxError& error);
  void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instance, const adsdk::MedioxError& error);
  void InterstitialAdClickedDemandOnlyEvent(const std::string& instance);
  void InterstitialAdOpenedDemandOnlyEvent(const std::string& instance);
  void InterstitialAdClosedDemandOnlyEvent(const std::string& instance);
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const adsdk::MedioxError& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();

  static void reflect(TypeBuilder<PelionMedioxVorta>& t);

 private:
  // One network's try of an interstitial variant: shows its interstitial when one is ready.
  bool vortaStep();
  bool medioxStep();
  // Vorta alone: false when the device cannot reach the network.
  bool vortaReachable();
  void note(const std::string& line);
  void reportInterstitial(const char* network);
  void reportRewarded(const char* network);

  bool subscribed_ = false;
};

// The log line a mediation handler writes starts with this.
inline constexpr const char* kMedioxLogPrefix = "vorta-script: I got ";

}  // namespace dm
