/*
 * Chooses between two ad networks for each request and pays the player when one reports a rewarded
 * video as watched. Start-up runs through onCreate (consent, then Vorta), onActivate (Mediox
 * subscriptions) and onStart (Mediox itself and the first interstitial load). The request methods
 * test readiness and start an ad, but pay nothing themselves: the outcome comes back later through
 * Vorta's listener or a Mediox notification, and both paths end in Call_AllRewardedVideoSuccess.
 * The banner events leave their result in isMX_BannerLoaded, which the next Call_Banner reads.
 */
#include "ads/pelion_mediox_vorta.h"

#include "ads/fire_base_handler.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "packages/adsdk/ad_networks.h"
#include "progress/keys.h"

namespace dm {

namespace {

constexpr const char* kVideo = "video";
// Used both to show the video and, in onVortaAdsDidFinish, to decide whether a finished one pays,
// so the two uses must stay the same string.
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kBannerAds = "bannerAds";

std::string num(int n) { return std::to_string(n); }

// ", code :  7, description : no fill" (two spaces after the colon, as the SDK's sample has it).
std::string spacedError(const adsdk::MedioxError& e) {
  // The demand-only interstitial failures, and the load failures of the plain interstitial and the
  // banner, build their own text, so a change here does not reach them.
  return ", code :  " + num(e.code) + ", description : " + e.description;
}

// Subscribes a handler of the manager to the notification of the same name; the SDK skips it
// once the manager is gone.
template <class... Args>
void subscribeTo(adsdk::Notification<Args...>& n, PelionMedioxVorta& manager, void (PelionMedioxVorta::*handler)(Args...)) {
  // Args is deduced from the notification and from the handler alike, so a handler whose
  // parameters differ from its notification does not compile.
  n.subscribe(manager, [&manager, handler](Args... args) { (manager.*handler)(args...); });
}

}  // namespace

// --- Start-up ---------------------------------------------------------------------------------

void PelionMedioxVorta::onCreate() {
  // A later manager leaves Instance alone and does not ask to be kept across scenes, but it still
  // goes through the consent and Vorta steps below.
  if (!Instance) {
    Instance = this;
    object().keepAcrossScenes();
  }
  // Comes before InitializeVorta so that Vorta has the consent record when it starts. Once the
  // acceptance is stored, later runs skip this step.
  if (AcceptGDPRPVCOnAwake && !IsAdsAccepted()) AcceptCCPA();
  InitializeVorta();
}

// Can run again whenever the manager is shown again, so the guard against repeats sits in the
// method it calls.
void PelionMedioxVorta::onActivate() { InitializeMedioxCallBacks(); }

void PelionMedioxVorta::onStart() {
  InitializeMediox();
  // Loads the first interstitial ahead of need, since medioxStep shows one only if it is ready.
  // Later loads are asked for by InterstitialAdClosedEvent and InterstitialAdLoadFailedEvent.
  adsdk::mediox(world()).loadInterstitial();
}

void PelionMedioxVorta::InitializeVorta() {
  adsdk::Vorta& vorta = adsdk::vorta(world());
  // Lets Call_Rewarded, Call_Rewarded_Menu and vortaReachable call this as a late second try: once
  // Vorta reports itself initialized, nothing happens.
  if (!vorta.isSupported() || vorta.isInitialized()) return;
  // Registered before initialize, so that a notification raised during start-up finds its
  // listener.
  vorta.addListener(*this);
  vorta.initialize(VortaAdsId_And, useVortaAdsTestMode);
}

void PelionMedioxVorta::InitializeMediox() {
  adsdk::MedioxAgent& agent = adsdk::mediox(world());
  agent.validateIntegration();
  agent.init(medioxID);
}

void PelionMedioxVorta::InitializeMedioxCallBacks() {
  // Once per run: a manager shown again, or a second manager, would subscribe a second set of
  // handlers, and each subscribed rewarded handler pays.
  if (subscribed_) return;
  if (Instance.get() != this) {
    world().log().warning("PelionMedioxVorta: a second ad manager on \"" + object().name() +
                          "\" does not subscribe; the first one serves the run. Keep one manager in the scenes");
    return;
  }
  // Set only past the Instance check, so a manager turned away above stays unsubscribed and warns
  // again at its next activation.
  subscribed_ = true;
  adsdk::MedioxEvents& e = adsdk::mediox(world()).events;
  // In the order of the notification list, each to the handler of its own name.
#define DM_SUBSCRIBE(name, kind) subscribeTo(e.on##name, *this, &PelionMedioxVorta::name);
  // An entry named BannerAdLoadedEvent expands to subscribeTo(e.onBannerAdLoadedEvent, *this,
  // &PelionMedioxVorta::BannerAdLoadedEvent). A new entry in the list therefore does not compile
  // until the manager has a method of that name.
  DM_MEDIOX_NOTIFICATIONS(DM_SUBSCRIBE)
#undef DM_SUBSCRIBE
}

// --- Consent ----------------------------------------------------------------------------------

void PelionMedioxVorta::AcceptCCPA() {
  adsdk::MetaData privacy;
  privacy.category = "privacy";
  privacy.set("consent", "true");
  adsdk::vorta(world()).setMetaData(privacy);
  // This is what IsAdsAccepted reads, and so what keeps onCreate from accepting again in a later
  // run.
  store().setInt(keys::kAdsAccept, 1);
}

// Sends two records, "gdpr" here and "privacy" through AcceptCCPA. Both methods set the same
// stored key, so the key cannot tell which of the two was accepted.
void PelionMedioxVorta::AcceptGDPR() {
  adsdk::MetaData gdpr;
  gdpr.category = "gdpr";
  gdpr.set("consent", "true");
  adsdk::vorta(world()).setMetaData(gdpr);
  store().setInt(keys::kAdsAccept, 1);
  AcceptCCPA();
}

bool PelionMedioxVorta::IsAdsAccepted() { return store().getInt(keys::kAdsAccept) > 0; }

// --- Interstitials ----------------------------------------------------------------------------

bool PelionMedioxVorta::vortaStep() {
  // False means that nothing was shown and the caller may try the next network. True means only
  // that the ad was asked for, not that it was watched.
  adsdk::Vorta& vorta = adsdk::vorta(world());
  if (!vorta.isReady(kVideo)) return false;
  vorta.show(kVideo);
  return true;
}

bool PelionMedioxVorta::medioxStep() {
  adsdk::MedioxAgent& agent = adsdk::mediox(world());
  // Ready only if an earlier loadInterstitial has succeeded; this step does not start a load
  // itself, so a miss simply returns false.
  if (!agent.isInterstitialReady()) return false;
  agent.showInterstitial();
  return true;
}

// Vorta first, Mediox only when Vorta has nothing ready, so one call shows at most one ad. Of the
// interstitial variants this is the only one that reports to analytics, and it names the network
// that was really used. With neither ready, nothing is shown or reported.
void PelionMedioxVorta::Call_PN_01_MX_Vorta_Interstitial() {
  if (vortaStep())
    reportInterstitial(adsdk::kVorta);
  else if (medioxStep())
    reportInterstitial(adsdk::kMediox);
}

// The same order as the variant above, but without a report.
void PelionMedioxVorta::Call_Vorta_PN_02_MX_Interstitial() {
  if (!vortaStep()) medioxStep();
}

void PelionMedioxVorta::Call_PN_02_Vorta_MX_Interstitial() {
  if (!vortaStep()) medioxStep();
}

// The other way round: Mediox first, and Vorta only when Mediox has no interstitial ready.
void PelionMedioxVorta::Call_MX_PN_02_Vorta_Interstitial() {
  if (!medioxStep()) vortaStep();
}

void PelionMedioxVorta::Call_PN_02_MX_Vorta_Interstitial() {
  if (!medioxStep()) vortaStep();
}

// Has no second network, so nothing shows when Vorta's video is not ready.
void PelionMedioxVorta::Call_Vorta_MX_PN_Interstitial() { vortaStep(); }

// --- Vorta alone ------------------------------------------------------------------------------

bool PelionMedioxVorta::vortaReachable() {
  // Looks at the device's connection only. True can come back while Vorta is still not
  // initialized, which is why each caller asks isReady before it shows anything.
  if (!world().device().internetReachable) return false;
  if (!adsdk::vorta(world()).isInitialized()) InitializeVorta();
  return true;
}

void PelionMedioxVorta::VortaRewrdedVideo() {
  if (!vortaReachable()) return;
  adsdk::Vorta& vorta = adsdk::vorta(world());
  // Pays like the other rewarded requests, through onVortaAdsDidFinish, but neither clears the
  // reward keys nor reports to analytics.
  if (vorta.isReady(kRewardedVideo)) vorta.show(kRewardedVideo);
}

void PelionMedioxVorta::VortaInterstitial() {
  if (!vortaReachable()) return;
  adsdk::Vorta& vorta = adsdk::vorta(world());
  // Names no placement, so the choice is left to the SDK.
  if (vorta.isReady()) vorta.show();
}

void PelionMedioxVorta::VortaInterstitial_Video() {
  if (!vortaReachable()) return;
  adsdk::Vorta& vorta = adsdk::vorta(world());
  if (vorta.isReady(kVideo)) vorta.show();
}

// --- Rewarded videos --------------------------------------------------------------------------

void PelionMedioxVorta::Reset_All_Reward_Placement_Keys() {
  // Both Call_Rewarded variants run this first, so a mark left by an earlier offer is gone before
  // the new video starts.
  store().setInt(keys::kReward2x, 0);
  store().setInt(keys::kRevive, 0);
  store().setInt(keys::kReward, 0);
}

// Vorta first, then Mediox. Starting a video adds no cash; that waits for the network's word. If
// neither network has one, the reward keys have been cleared all the same and nothing is shown or
// reported.
void PelionMedioxVorta::Call_Rewarded() {
  Reset_All_Reward_Placement_Keys();
  adsdk::Vorta& vorta = adsdk::vorta(world());
  // Gives Vorta a late start if it is not up. Readiness is asked straight afterwards, so while
  // Vorta has no video yet this request falls to Mediox.
  if (!vorta.isInitialized()) InitializeVorta();
  if (vorta.isReady(kRewardedVideo)) {
    vorta.show(kRewardedVideo);
    reportRewarded(adsdk::kVorta);
    return;
  }
  adsdk::MedioxAgent& agent = adsdk::mediox(world());
  if (agent.isRewardedVideoAvailable()) {
    agent.showRewardedVideo();
    reportRewarded(adsdk::kMediox);
  }
}

// Takes the networks in the opposite order to Call_Rewarded, and sends no analytics report.
void PelionMedioxVorta::Call_Rewarded_Menu() {
  Reset_All_Reward_Placement_Keys();
  adsdk::Vorta& vorta = adsdk::vorta(world());
  if (!vorta.isInitialized()) InitializeVorta();
  adsdk::MedioxAgent& agent = adsdk::mediox(world());
  if (agent.isRewardedVideoAvailable())
    agent.showRewardedVideo();
  else if (vorta.isReady(kRewardedVideo))
    vorta.show(kRewardedVideo);
}

// Adds the amount on every call and does not check for repeats, so each watched video must lead
// here exactly once. A player with 1200 cash has 1700 afterwards.
void PelionMedioxVorta::Call_AllRewardedVideoSuccess() { keys::addInt(store(), keys::kCash, kRewardCash); }

// --- Banner -----------------------------------------------------------------------------------

void PelionMedioxVorta::Call_Banner() {
  adsdk::mediox(world()).loadBanner(adsdk::MedioxBannerSize::Banner, adsdk::MedioxBannerPosition::Top);
  // Vorta's banner stands in only after a mediation banner failed to load.
  if (!isMX_BannerLoaded) {
    // The flag starts true and is changed by the two banner load events, so it tells how the last
    // finished load went. A first call whose result is not in yet shows no Vorta banner; a call
    // after a failed load does.
    adsdk::Vorta& vorta = adsdk::vorta(world());
    vorta.bannerSetPosition(adsdk::BannerPosition::TopCenter);
    vorta.bannerShow(kBannerAds);
  }
}

void PelionMedioxVorta::Call_HideBanner() {
  // Both networks are told, since either may have the banner up. isMX_BannerLoaded keeps its
  // value, so a past failure still counts at the next Call_Banner.
  adsdk::mediox(world()).destroyBanner();
  adsdk::vorta(world()).bannerHide();
}

// --- Reports ----------------------------------------------------------------------------------

void PelionMedioxVorta::reportInterstitial(const char* network) {
  if (FireBaseHandler* hooks = FireBaseHandler::Analytics.get()) hooks->InterstetialEvent(network);
}

void PelionMedioxVorta::reportRewarded(const char* network) {
  if (FireBaseHandler* hooks = FireBaseHandler::Analytics.get()) hooks->RewardedEvent(network);
}

// --- Vorta's listener -------------------------------------------------------------------------

void PelionMedioxVorta::onVortaAdsReady(const std::string&) {}
void PelionMedioxVorta::onVortaAdsDidStart(const std::string&) {}
void PelionMedioxVorta::onVortaAdsDidError(const std::string&) {}

void PelionMedioxVorta::onVortaAdsDidFinish(const std::string& placementId, adsdk::ShowResult result) {
  // Both tests are needed: an interstitial on "video" can finish too and must not pay, and a
  // rewarded video that was skipped must not either.
  if (result == adsdk::ShowResult::Finished && placementId == kRewardedVideo) Call_AllRewardedVideoSuccess();
}

// --- Mediox notifications ---------------------------------------------------------------------

void PelionMedioxVorta::note(const std::string& line) { world().log().info(kMedioxLogPrefix + line); }

// Most handlers from here on only log. Those that do more are the rewarded event, which pays, the
// interstitial's load failure and closing, which load another, and the two banner load events,
// which set the flag.
void PelionMedioxVorta::RewardedVideoAdOpenedEvent() { note("RewardedVideoAdOpenedEvent"); }
void PelionMedioxVorta::RewardedVideoAdClosedEvent() { note("RewardedVideoAdClosedEvent"); }
void PelionMedioxVorta::RewardedVideoAvailabilityChangedEvent(bool available) {
  note(std::string("RewardedVideoAvailabilityChangedEvent, value = ") + (available ? "True" : "False"));
}
void PelionMedioxVorta::RewardedVideoAdStartedEvent() { note("RewardedVideoAdStartedEvent"); }
void PelionMedioxVorta::RewardedVideoAdEndedEvent() { note("RewardedVideoAdEndedEvent"); }
void PelionMedioxVorta::RewardedVideoAdRewardedEvent(const adsdk::MedioxPlacement& p) {
  note("RewardedVideoAdRewardedEvent, amount = " + num(p.rewardAmount) + " name = " + p.rewardName);
  // The network's amount and name go to the log only. If it reports an amount of 1, the log says 1
  // and the player still gets kRewardCash.
  Call_AllRewardedVideoSuccess();
}
void PelionMedioxVorta::RewardedVideoAdShowFailedEvent(const adsdk::MedioxError& e) {
  note("RewardedVideoAdShowFailedEvent" + spacedError(e));
}
void PelionMedioxVorta::RewardedVideoAdClickedEvent(const adsdk::MedioxPlacement& p) {
  note("RewardedVideoAdClickedEvent, name = " + p.rewardName);
}
void PelionMedioxVorta::RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instance) {
  note("RewardedVideoAdOpenedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::RewardedVideoAdClosedDemandOnlyEvent(const std::string& instance) {
  note("RewardedVideoAdClosedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instance) {
  note("RewardedVideoAdLoadedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instance) {
  note("RewardedVideoAdRewardedDemandOnlyEvent for instance: " + instance);  // pays nothing
}
void PelionMedioxVorta::RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instance,
                                                                  const adsdk::MedioxError& e) {
  note("RewardedVideoAdShowFailedDemandOnlyEvent for instance: " + instance + spacedError(e));
}
void PelionMedioxVorta::RewardedVideoAdClickedDemandOnlyEvent(const std::string& instance) {
  note("RewardedVideoAdClickedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instance,
                                                                  const adsdk::MedioxError& e) {
  note("RewardedVideoAdLoadFailedDemandOnlyEvent for instance: " + instance + spacedError(e));
}
void PelionMedioxVorta::InterstitialAdReadyEvent() { note("InterstitialAdReadyEvent"); }
void PelionMedioxVorta::InterstitialAdLoadFailedEvent(const adsdk::MedioxError& e) {
  note("InterstitialAdLoadFailedEvent, code: " + num(e.code) + ", description : " + e.description);
  // A failed load leaves nothing to show, so another is asked for; otherwise medioxStep would have
  // no interstitial to find.
  adsdk::mediox(world()).loadInterstitial();
}
void PelionMedioxVorta::InterstitialAdShowSucceededEvent() { note("InterstitialAdShowSucceededEvent"); }
void PelionMedioxVorta::InterstitialAdShowFailedEvent(const adsdk::MedioxError& e) {
  note("InterstitialAdShowFailedEvent" + spacedError(e));
}
void PelionMedioxVorta::InterstitialAdClickedEvent() { note("InterstitialAdClickedEvent"); }
void PelionMedioxVorta::InterstitialAdOpenedEvent() { note("InterstitialAdOpenedEvent"); }
void PelionMedioxVorta::InterstitialAdClosedEvent() {
  note("InterstitialAdClosedEvent");
  // The interstitial just closed is used up. Loading the next one now gives it the time until the
  // next request to arrive.
  adsdk::mediox(world()).loadInterstitial();
}
void PelionMedioxVorta::InterstitialAdReadyDemandOnlyEvent(const std::string& instance) {
  note("InterstitialAdReadyDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instance,
                                                                 const adsdk::MedioxError& e) {
  note("InterstitialAdLoadFailedDemandOnlyEvent for instance: " + instance + ", error code: " + num(e.code) +
       ",error description : " + e.description);
}
void PelionMedioxVorta::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instance,
                                                                 const adsdk::MedioxError& e) {
  note("InterstitialAdShowFailedDemandOnlyEvent for instance: " + instance + ", error code :  " + num(e.code) +
       ",error description : " + e.description);
}
void PelionMedioxVorta::InterstitialAdClickedDemandOnlyEvent(const std::string& instance) {
  note("InterstitialAdClickedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::InterstitialAdOpenedDemandOnlyEvent(const std::string& instance) {
  note("InterstitialAdOpenedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::InterstitialAdClosedDemandOnlyEvent(const std::string& instance) {
  note("InterstitialAdClosedDemandOnlyEvent for instance: " + instance);
}
void PelionMedioxVorta::BannerAdLoadedEvent() {
  const std::string line = "BannerAdLoadedEvent";
  note(line);
  // Keeps Vorta's banner out of the next Call_Banner.
  isMX_BannerLoaded = true;
  if (Text* label = statusLabel.get()) label->text = kMedioxLogPrefix + line;
}
void PelionMedioxVorta::BannerAdLoadFailedEvent(const adsdk::MedioxError& e) {
  note("BannerAdLoadFailedEvent, code: " + num(e.code) + ", description : " + e.description);
  // The std::string is needed because two C strings cannot be joined with +. The label stops after
  // "code:"; the code and the description are in the log line above.
  if (Text* label = statusLabel.get()) label->text = std::string(kMedioxLogPrefix) + "BannerAdLoadFailedEvent, code:";
  // Does not bring up Vorta's banner by itself: that happens at the next Call_Banner, and at each
  // one after it until a mediation banner loads.
  isMX_BannerLoaded = false;
}
void PelionMedioxVorta::BannerAdClickedEvent() { note("BannerAdClickedEvent"); }
void PelionMedioxVorta::BannerAdScreenPresentedEvent() { note("BannerAdScreenPresentedEvent"); }
void PelionMedioxVorta::BannerAdScreenDismissedEvent() { note("BannerAdScreenDismissedEvent"); }
void PelionMedioxVorta::BannerAdLeftApplicationEvent() { note("BannerAdLeftApplicationEvent"); }

void PelionMedioxVorta::reflect(TypeBuilder<PelionMedioxVorta>& t) {
  t.field("AcceptGDPRPVCOnAwake", &PelionMedioxVorta::AcceptGDPRPVCOnAwake);
  t.field("VortaAdsId_And", &PelionMedioxVorta::VortaAdsId_And);
  t.field("useVortaAdsTestMode", &PelionMedioxVorta::useVortaAdsTestMode);
  t.field("medioxID", &PelionMedioxVorta::medioxID);
  // As a registered field it can be given a starting value other than the header's true; false
  // lets the very first Call_Banner bring up Vorta's banner as well.
  t.field("isMX_BannerLoaded", &PelionMedioxVorta::isMX_BannerLoaded);
  t.field("statusLabel", &PelionMedioxVorta::statusLabel);
  t.op("Call_PN_01_MX_Vorta_Interstitial", &PelionMedioxVorta::Call_PN_01_MX_Vorta_Interstitial);
  t.op("Call_Vorta_PN_02_MX_Interstitial", &PelionMedioxVorta::Call_Vorta_PN_02_MX_Interstitial);
  t.op("Call_PN_02_Vorta_MX_Interstitial", &PelionMedioxVorta::Call_PN_02_Vorta_MX_Interstitial);
  t.op("Call_MX_PN_02_Vorta_Interstitial", &PelionMedioxVorta::Call_MX_PN_02_Vorta_Interstitial);
  t.op("Call_PN_02_MX_Vorta_Interstitial", &PelionMedioxVorta::Call_PN_02_MX_Vorta_Interstitial);
  t.op("Call_Vorta_MX_PN_Interstitial", &PelionMedioxVorta::Call_Vorta_MX_PN_Interstitial);
  t.op("VortaRewrdedVideo", &PelionMedioxVorta::VortaRewrdedVideo);
  t.op("VortaInterstitial", &PelionMedioxVorta::VortaInterstitial);
  t.op("VortaInterstitial_Video", &PelionMedioxVorta::VortaInterstitial_Video);
  t.op("Call_Rewarded", &PelionMedioxVorta::Call_Rewarded);
  t.op("Call_Rewarded_Menu", &PelionMedioxVorta::Call_Rewarded_Menu);
  t.op("Call_Banner", &PelionMedioxVorta::Call_Banner);
  t.op("Call_HideBanner", &PelionMedioxVorta::Call_HideBanner);
  // The payout and the set-up methods are not registered as ops. AcceptCCPA is not either, but it
  // runs as part of this one.
  t.op("AcceptGDPR", &PelionMedioxVorta::AcceptGDPR);
}

}  // namespace dm
