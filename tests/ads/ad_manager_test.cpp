// The ad manager: start-up and consent, the interstitial variants' orders, the rewarded videos
// and what pays, the banner rule, one manager per run, and the mediation handlers' log lines.
#include <gtest/gtest.h>

#include "ads/interstitial.h"
#include "tests/ads/ad_fixture.h"

namespace dm::test {
namespace {

using adsdk::kMediox;
using adsdk::kVorta;
using adsdk::ShowResult;

// --- Start-up and consent -----------------------------------------------------------------------

TEST(AdManagerStartUp, FirstManagerServesTheRunSubscribesOnceAndLoadsAnInterstitial) {
  // Nothing steps the scene before the first checks, so the instance, the networks' initialisation
  // and the handler subscription must all be done by the time build() returns.
  AdScene s;
  s.build();
  EXPECT_EQ(PelionMedioxVorta::Instance.get(), s.manager);
  EXPECT_TRUE(s.manager->object().keptAcrossScenes());
  EXPECT_TRUE(s.net().vorta().isInitialized());
  EXPECT_TRUE(s.net().mediox().initialized());
  // Taken as the baseline for the same count after the object is switched off and on again. The
  // rewarded event is the one to watch, since a second handler on it would pay the same video
  // twice.
  EXPECT_EQ(s.net().mediox().events.onRewardedVideoAdRewardedEvent.subscriberCount(), 1u);
  // The ready notification for the start-up interstitial arrives at a frame boundary, so one frame
  // has to pass before the load and its log line can be seen.
  s.frames(1);
  EXPECT_TRUE(s.net().mediox().isInterstitialReady());
  EXPECT_EQ(s.logged("vorta-script: I got InterstitialAdReadyEvent"), 1u);
  // Shown again, the manager does not subscribe a second set of handlers.
  s.manager->object().setActive(false);
  s.manager->object().setActive(true);
  EXPECT_EQ(s.net().mediox().events.onRewardedVideoAdRewardedEvent.subscriberCount(), 1u);
}

// A manager added while another already serves the run must stay passive: it doesn't take over
// Instance, isn't kept across scenes, and logs one line about itself.
TEST(AdManagerStartUp, ASecondManagerNeitherReplacesTheFirstNorPaysAgain) {
  AdScene s;
  s.build();
  SceneObject& later = s.make("PelionMedioxVorta (2)");
  auto& second = later.add<PelionMedioxVorta>();
  second.medioxID = "mediox-key";
  s.frames(1);
  EXPECT_EQ(PelionMedioxVorta::Instance.get(), s.manager);
  EXPECT_FALSE(later.keptAcrossScenes());
  EXPECT_EQ(s.logged("a second ad manager"), 1u);
  // The simulated reward carries an amount of 1, yet the cash expected is 500, so the payment is
  // the manager's own fixed sum and not the network's figure. Had the second manager subscribed
  // too, the same notification would have paid 1000.
  s.net().mediox().simulate("RewardedVideoAdRewardedEvent", {false, {"FreeCash", 1}, {}, {}});
  s.frames(1);
  EXPECT_EQ(s.cash(), 500);
}

// Walks the stored flag and the on-awake switch through three combinations. Only a stored 0 with
// the switch on sends a record; a stored 1 means consent is already on record, and with the switch
// off nothing is sent even from a stored 0.
TEST(AdManagerConsent, OnAwakeRecordsPrivacyConsentOnlyWhenNoneIsOnRecord) {
  struct Case {
    int storedAccept;
    bool onAwake;
    std::size_t records;
  };
  for (const Case c : {Case{0, true, 1}, Case{1, true, 0}, Case{0, false, 0}}) {
    AdScene s;
    // Both inputs have to be in place before build(), because the manager decides about consent
    // while it starts up.
    s.acceptOnAwake = c.onAwake;
    s.world().store().setInt(keys::kAdsAccept, c.storedAccept);
    s.build();
    const auto& records = s.net().vorta().metaDataReceived();
    // An assertion that stops the test, since the lines below read records[0].
    ASSERT_EQ(records.size(), c.records) << "stored " << c.storedAccept << " on awake " << c.onAwake;
    if (c.records) {
      EXPECT_EQ(records[0].category, "privacy");
      EXPECT_EQ(records[0].entries, (std::vector<std::pair<std::string, std::string>>{{"consent", "true"}}));
      // The answer is also written to the store, so a later start finds 1 there and behaves like
      // the second case, sending nothing.
      EXPECT_EQ(s.world().store().getInt(keys::kAdsAccept), 1);
    }
  }
}

// The order is checked by index. Exactly two records also means that build() sent none of its own
// here; a privacy record from start-up would have come first and pushed the gdpr one down.
TEST(AdManagerConsent, AcceptGdprSendsGdprThenPrivacy) {
  AdScene s;
  s.build();
  s.manager->AcceptGDPR();
  const auto& records = s.net().vorta().metaDataReceived();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].category, "gdpr");
  EXPECT_EQ(records[1].category, "privacy");
  EXPECT_TRUE(s.manager->IsAdsAccepted());
}

// --- Interstitials ------------------------------------------------------------------------------

TEST(AdManagerInterstitials, EachVariantTriesItsNetworksInItsOwnOrder) {
  using Op = void (PelionMedioxVorta::*)();
  // One row for each entry point: what has to be on screen for each mix of ready networks, and
  // whether the variant writes an analytics line when it shows something. The fourth mix, with
  // neither ready, has no column because the answer is "none" for every row.
  struct Variant {
    const char* name;
    Op op;
    const char* bothReady;   // what shows with both networks ready
    const char* onlyMediox;  // ... with only the mediation interstitial
    const char* onlyVorta;   // ... with only Vorta's "video"
    bool reports;
  };
  // The rows fall into three groups. Three variants prefer Vorta and fall back to the mediation
  // interstitial, two do the reverse, and Vorta_MX_PN has no fallback at all: with only the
  // mediation interstitial ready it shows nothing. Only the first row reports to analytics.
  const Variant variants[] = {
      {"PN_01_MX_Vorta", &PelionMedioxVorta::Call_PN_01_MX_Vorta_Interstitial, "Vorta video", "Mediox interstitial",
       "Vorta video", true},
      {"Vorta_PN_02_MX", &PelionMedioxVorta::Call_Vorta_PN_02_MX_Interstitial, "Vorta video", "Mediox interstitial",
       "Vorta video", false},
      {"PN_02_Vorta_MX", &PelionMedioxVorta::Call_PN_02_Vorta_MX_Interstitial, "Vorta video", "Mediox interstitial",
       "Vorta video", false},
      {"MX_PN_02_Vorta", &PelionMedioxVorta::Call_MX_PN_02_Vorta_Interstitial, "Mediox interstitial",
       "Mediox interstitial", "Vorta video", false},
      {"PN_02_MX_Vorta", &PelionMedioxVorta::Call_PN_02_MX_Vorta_Interstitial, "Mediox interstitial",
       "Mediox interstitial", "Vorta video", false},
      {"Vorta_MX_PN", &PelionMedioxVorta::Call_Vorta_MX_PN_Interstitial, "Vorta video", "none", "Vorta video", false},
  };
  struct Fill {
    bool vorta, mediox;
  };
  // Six variants times four mixes gives 24 runs, each in a fresh scene, so neither an ad left on
  // screen nor an earlier log line can leak into the next count.
  for (const Variant& v : variants) {
    for (const Fill f : {Fill{true, true}, Fill{false, true}, Fill{true, false}, Fill{false, false}}) {
      AdScene s;
      s.build();
      s.frames(1);  // the mediation interstitial comes in
      // Readiness is forced only after that frame, because the start-up load completing in it
      // leaves the mediation interstitial ready, whatever the mix under test asks for.
      s.ready(kVorta, "video", f.vorta);
      s.ready(kMediox, "interstitial", f.mediox);
      (s.manager->*v.op)();
      s.frames(1);
      // Picks the expected column from the mix. For MX_PN_02_Vorta with Vorta off and Mediox on,
      // the first test fails, the second holds, and onlyMediox gives "Mediox interstitial".
      const std::string want = f.vorta && f.mediox ? v.bothReady
                               : f.mediox          ? v.onlyMediox
                               : f.vorta           ? v.onlyVorta
                                                   : "none";
      EXPECT_EQ(s.onScreen(), want) << v.name << " vorta " << f.vorta << " mediox " << f.mediox;
      const std::size_t reports = s.logged("Analytics: InterstetialEvent(");
      // One report is due only when the variant reports and something was actually shown; a
      // reporting variant that finds no ad ready must stay silent.
      EXPECT_EQ(reports, v.reports && want != "none" ? 1u : 0u) << v.name;
      if (reports) {
        // The report names just the network, which is the part of the expected text before its
        // first space: "Vorta video" becomes "Vorta", so the line looked for is
        // InterstetialEvent(Vorta).
        EXPECT_EQ(s.logged("Analytics: InterstetialEvent(" + want.substr(0, want.find(' ')) + ")"), 1u);
      }
    }
  }
}

// Follows the reload cycle: closing an interstitial requests the next one, and so does a failed
// load. If either link broke, the mediation network would have nothing to show after the first ad.
TEST(AdManagerInterstitials, TheMediationInterstitialIsRequestedAgainAfterEveryCloseAndEveryLoadFailure) {
  AdScene s;
  s.build();
  s.frames(1);
  // With Vorta's placement off, the call falls through to the mediation interstitial, whose close
  // is what the test needs.
  s.ready(kVorta, "video", false);
  s.manager->Call_PN_01_MX_Vorta_Interstitial();
  s.watchToEnd();
  EXPECT_EQ(s.logged("I got InterstitialAdClosedEvent"), 1u);
  s.frames(1);
  // Two in total: the first from the load at start-up, the second from the request made when the
  // ad closed.
  EXPECT_EQ(s.logged("I got InterstitialAdReadyEvent"), 2u);
  EXPECT_TRUE(s.net().mediox().isInterstitialReady());

  // Loads that fail: each failure asks again, without limit; the simulated server answers a
  // failed load after a second.
  s.fill(kMediox, "interstitial").loadErrorCode = 509;
  s.fill(kMediox, "interstitial").loadErrorDescription = "No ads to show";
  // This show still succeeds, because the interstitial it uses was loaded before the error was
  // set. Its close sends the first request that fails.
  s.manager->Call_PN_01_MX_Vorta_Interstitial();
  s.watchToEnd();
  // Each request fails a second after it was made and is repeated at once, so the failures come
  // about 1, 2 and 3 seconds after the close. The extra 0.05 lets the third arrive while staying
  // well short of a fourth.
  s.seconds(3.05);
  EXPECT_EQ(s.logged("vorta-script: I got InterstitialAdLoadFailedEvent, code: 509, description : No ads to show"), 3u);
}

// These three entry points use Vorta alone. Offline they must show nothing, with no fallback to
// the mediation network.
TEST(AdManagerVortaAlone, UnreachableNetworkShowsNothingAndAReachableOneShowsItsPlacement) {
  using Op = void (PelionMedioxVorta::*)();
  struct Case {
    Op op;
    const char* shows;
  };
  for (const Case c : {Case{&PelionMedioxVorta::VortaRewrdedVideo, "Vorta rewardedVideo"},
                       Case{&PelionMedioxVorta::VortaInterstitial, "Vorta video"},
                       Case{&PelionMedioxVorta::VortaInterstitial_Video, "Vorta video"}}) {
    for (bool offline : {true, false}) {
      AdScene s;
      s.build();
      // The network is cut only after build(), so start-up is the same in both rounds and the
      // result depends on reachability at the time of the call.
      s.net().setOffline(offline);
      (s.manager->*c.op)();
      s.frames(1);
      EXPECT_EQ(s.onScreen(), offline ? "none" : c.shows);
    }
  }
}

// --- Rewarded videos ----------------------------------------------------------------------------

TEST(AdManagerRewarded, BothReadyShowsOnlyVortaAndItsFinishPaysExactly500) {
  AdScene s;
  s.build();
  s.frames(1);
  // The three flags start at a nonzero value, so reading 0 afterwards proves that Call_Rewarded
  // cleared them. They are read back before any frame runs, which means the clearing happens
  // inside the call itself.
  for (const char* key : {"reward2x", "revive", "reward"}) s.world().store().setInt(key, 7);
  s.manager->Call_Rewarded();
  for (const char* key : {"reward2x", "revive", "reward"}) EXPECT_EQ(s.world().store().getInt(key), 0) << key;
  s.frames(1);
  EXPECT_EQ(s.onScreen(), "Vorta rewardedVideo");
  EXPECT_EQ(s.logged("Analytics: RewardedEvent(Vorta)"), 1u);
  EXPECT_EQ(s.cash(), 0);  // pays on the network's word, not on showing
  s.watchToEnd();
  EXPECT_EQ(s.cash(), 500);
  // Both networks had a video ready, so this guards against the call starting the second one as
  // well, which could pay twice for one request.
  EXPECT_EQ(s.logged("I got RewardedVideoAdOpenedEvent"), 0u);  // the mediation video never ran
}

// Covers both networks with each of the three ways a video can end. vortaReady chooses the
// network: when it is false, the call falls back to the mediation video.
TEST(AdManagerRewarded, OnlyAVideoWatchedToTheEndPays) {
  struct Case {
    const char* what;
    bool vortaReady;
    ShowResult result;
    int paid;
  };
  for (const Case c : {Case{"Vorta finished", true, ShowResult::Finished, 500},
                       Case{"Vorta skipped", true, ShowResult::Skipped, 0},
                       Case{"Vorta failed", true, ShowResult::Failed, 0},
                       Case{"Mediox finished", false, ShowResult::Finished, 500},
                       Case{"Mediox skipped", false, ShowResult::Skipped, 0},
                       Case{"Mediox failed", false, ShowResult::Failed, 0}}) {
    AdScene s;
    s.build();
    s.frames(1);
    s.ready(kVorta, "rewardedVideo", c.vortaReady);
    // Both networks get the same result, so whichever one plays the video ends it in the way the
    // case describes.
    s.fill(kVorta, "rewardedVideo").result = c.result;
    s.fill(kMediox, "rewarded").result = c.result;
    s.manager->Call_Rewarded();
    s.frames(1);
    s.watchToEnd();
    EXPECT_EQ(s.cash(), c.paid) << c.what;
  }
}

// Calls the finish handler directly with other placement names. An interstitial also finishes with
// ShowResult::Finished, so without the check on the placement every completed interstitial would
// pay 500. The last call shows that the handler does pay for the right name.
TEST(AdManagerRewarded, AFinishedVortaVideoOfAnyOtherPlacementPaysNothing) {
  AdScene s;
  s.build();
  s.manager->onVortaAdsDidFinish("video", ShowResult::Finished);
  s.manager->onVortaAdsDidFinish("bannerAds", ShowResult::Finished);
  EXPECT_EQ(s.cash(), 0);
  s.manager->onVortaAdsDidFinish("rewardedVideo", ShowResult::Finished);
  EXPECT_EQ(s.cash(), 500);
}

// Both networks are ready here, as in the test of Call_Rewarded where Vorta wins, so the mediation
// video on screen is due to this call's own order.
TEST(AdManagerRewarded, MenuRewardTriesTheMediationNetworkFirstAndReportsNothing) {
  AdScene s;
  s.build();
  s.frames(1);
  s.manager->Call_Rewarded_Menu();
  s.frames(1);
  EXPECT_EQ(s.onScreen(), "Mediox rewarded");
  // The text searched for stops before the network's name, so a report for either network would be
  // counted.
  EXPECT_EQ(s.logged("Analytics: RewardedEvent"), 0u);
}

TEST(AdManagerRewarded, NeitherNetworkReadyShowsNothingAndReportsNothing) {
  AdScene s;
  s.build();
  s.allReady(false);
  s.manager->Call_Rewarded();
  s.manager->Call_PN_01_MX_Vorta_Interstitial();
  // Two frames pass before the check, so an opening that arrives at a frame boundary would have
  // been seen.
  s.frames(2);
  EXPECT_EQ(s.onScreen(), "none");
  // The short prefix matches rewarded and interstitial reports alike, so one check covers both
  // calls.
  EXPECT_EQ(s.logged("Analytics:"), 0u);
}

// --- Banner -------------------------------------------------------------------------------------

TEST(AdManagerBanner, VortaStandsInOnlyAfterAMediationBannerFailed) {
  AdScene s;
  s.build();
  s.manager->Call_Banner();
  s.frames(1);
  EXPECT_TRUE(s.net().mediox().bannerShown());
  EXPECT_FALSE(s.net().vorta().bannerShown());
  EXPECT_EQ(s.manager->statusLabel->text, "vorta-script: I got BannerAdLoadedEvent");
  EXPECT_TRUE(s.shown("AdBanner"));
  EXPECT_EQ(s.world().findAny("AdBannerText")->get<Text>()->text, "Mediox banner");

  s.fill(kMediox, "banner").loadErrorCode = 606;
  s.fill(kMediox, "banner").loadErrorDescription = "No fill";
  // The failed load is answered after a second, hence the 1.05 seconds. This call only records the
  // failure; Vorta steps in at the next one.
  s.manager->Call_Banner();
  s.seconds(1.05);
  EXPECT_FALSE(s.manager->isMX_BannerLoaded);
  // The label stops at "code:", without the 606 or the description, unlike the log line for the
  // same notification, which carries both.
  EXPECT_EQ(s.manager->statusLabel->text, "vorta-script: I got BannerAdLoadFailedEvent, code:");
  EXPECT_FALSE(s.shown("AdBanner"));

  s.manager->Call_Banner();
  EXPECT_TRUE(s.net().vorta().bannerShown());
  EXPECT_EQ(s.net().vorta().bannerPosition(), adsdk::BannerPosition::TopCenter);

  // A later mediation success switches back.
  s.fill(kMediox, "banner").loadErrorCode = 0;
  s.manager->Call_HideBanner();
  EXPECT_FALSE(s.net().vorta().bannerShown());
  // The flag is still false at this call and is seen true only after the following frame. The test
  // therefore hides the banner and asks once more: that last call runs with the flag true and must
  // leave Vorta's banner down.
  s.manager->Call_Banner();
  s.frames(1);
  EXPECT_TRUE(s.manager->isMX_BannerLoaded);
  s.manager->Call_HideBanner();
  s.manager->Call_Banner();
  EXPECT_FALSE(s.net().vorta().bannerShown());
}

// --- The call sites of the menus and the missions -----------------------------------------------

TEST(AdCallSites, MenusBannerGoesOnTheWayIntoAMissionThenAnInterstitialAndSelectionsRewardPays) {
  AdScene s;
  s.build();
  s.frames(1);
  ads::showMenuBanner(s.world());
  s.frames(1);
  EXPECT_TRUE(s.net().mediox().bannerShown());
  ads::leaveMenusForMission(s.world());
  // Checked with no frame in between: the banner has to be gone by the time the call returns,
  // while the interstitial needs the next frame to open.
  EXPECT_FALSE(s.net().mediox().bannerShown());
  s.frames(1);
  EXPECT_EQ(s.onScreen(), "Vorta video");
  EXPECT_EQ(s.logged("Analytics: InterstetialEvent(Vorta)"), 1u);
  // The interstitial is watched to its end first, so that the screen is free for the rewarded
  // video.
  s.watchToEnd();
  ads::rewardFromMissionSelection(s.world());
  s.watchToEnd();
  // A total of 500 after two completed videos shows that only the rewarded one paid.
  EXPECT_EQ(s.cash(), 500);
}

// Uses the plain SceneTest, which has no ad manager. Callers may ask for ads regardless: each
// interstitial request is logged, but the notice about the missing manager is written once for all
// three calls, so a run without ads doesn't fill its log.
TEST(AdCallSites, WithoutAManagerAnEndingSaysSoOnceAndCarriesOn) {
  SceneTest s;
  s.world().log().setEcho(false);
  ads::requestInterstitial(s.world());
  ads::requestInterstitial(s.world());
  ads::showMenuBanner(s.world());
  s.frames(1);
  EXPECT_EQ(s.world().log().count("Interstitial requested"), 2u);
  EXPECT_EQ(s.world().log().count("no ad manager in the run"), 1u);
  EXPECT_EQ(adsdk::networks(s.world()).showing(), nullptr);
}

// --- Delivery -----------------------------------------------------------------------------------

TEST(AdManagerDelivery, NotificationsArriveAtTheNextFrameBoundaryNotInsideTheCall) {
  AdScene s;
  s.build();
  s.frames(1);
  // Vorta is switched off so that the call goes to the mediation network, whose notifications are
  // the ones observed here.
  s.ready(kVorta, "video", false);
  s.manager->Call_PN_01_MX_Vorta_Interstitial();
  EXPECT_EQ(s.logged("I got InterstitialAdOpenedEvent"), 0u);
  EXPECT_EQ(s.onScreen(), "none");
  s.frames(1);
  EXPECT_EQ(s.logged("I got InterstitialAdOpenedEvent"), 1u);
  EXPECT_EQ(s.onScreen(), "Mediox interstitial");
}

// --- The mediation handlers' log lines ----------------------------------------------------------

TEST(AdManagerLogLines, EveryMediationNotificationWritesItsExactLine) {
  // One set of values serves every notification, and each field has a distinct value, so a handler
  // that printed the wrong one, such as the reward amount 25 in place of the error code 42, would
  // fail its row.
  adsdk::NotificationValues v;
  v.available = true;
  v.placement = {"FreeCash", 25};
  v.error = {42, "no fill"};
  v.instance = "inst7";
  struct Line {
    const char* notification;
    const char* text;  // after "vorta-script: I got "
  };
  // The spacing and punctuation differ between rows, for instance "code: 42" beside "code :  42",
  // and are compared exactly, so tidying a message in a handler breaks its row.
  const Line lines[] = {
      {"RewardedVideoAdOpenedEvent", "RewardedVideoAdOpenedEvent"},
      {"RewardedVideoAdClosedEvent", "RewardedVideoAdClosedEvent"},
      {"RewardedVideoAvailabilityChangedEvent", "RewardedVideoAvailabilityChangedEvent, value = True"},
      {"RewardedVideoAdStartedEvent", "RewardedVideoAdStartedEvent"},
      {"RewardedVideoAdEndedEvent", "RewardedVideoAdEndedEvent"},
      {"RewardedVideoAdRewardedEvent", "RewardedVideoAdRewardedEvent, amount = 25 name = FreeCash"},
      {"RewardedVideoAdShowFailedEvent", "RewardedVideoAdShowFailedEvent, code :  42, description : no fill"},
      {"RewardedVideoAdClickedEvent", "RewardedVideoAdClickedEvent, name = FreeCash"},
      {"RewardedVideoAdOpenedDemandOnlyEvent", "RewardedVideoAdOpenedDemandOnlyEvent for instance: inst7"},
      {"RewardedVideoAdClosedDemandOnlyEvent", "RewardedVideoAdClosedDemandOnlyEvent for instance: inst7"},
      {"RewardedVideoAdLoadedDemandOnlyEvent", "RewardedVideoAdLoadedDemandOnlyEvent for instance: inst7"},
      {"RewardedVideoAdRewardedDemandOnlyEvent", "RewardedVideoAdRewardedDemandOnlyEvent for instance: inst7"},
      {"RewardedVideoAdShowFailedDemandOnlyEvent",
       "RewardedVideoAdShowFailedDemandOnlyEvent for instance: inst7, code :  42, description : no fill"},
      {"RewardedVideoAdClickedDemandOnlyEvent", "RewardedVideoAdClickedDemandOnlyEvent for instance: inst7"},
      {"RewardedVideoAdLoadFailedDemandOnlyEvent",
       "RewardedVideoAdLoadFailedDemandOnlyEvent for instance: inst7, code :  42, description : no fill"},
      {"InterstitialAdReadyEvent", "InterstitialAdReadyEvent"},
      {"InterstitialAdLoadFailedEvent", "InterstitialAdLoadFailedEvent, code: 42, description : no fill"},
      {"InterstitialAdShowSucceededEvent", "InterstitialAdShowSucceededEvent"},
      {"InterstitialAdShowFailedEvent", "InterstitialAdShowFailedEvent, code :  42, description : no fill"},
      {"InterstitialAdClickedEvent", "InterstitialAdClickedEvent"},
      {"InterstitialAdOpenedEvent", "InterstitialAdOpenedEvent"},
      {"InterstitialAdClosedEvent", "InterstitialAdClosedEvent"},
      {"InterstitialAdReadyDemandOnlyEvent", "InterstitialAdReadyDemandOnlyEvent for instance: inst7"},
      {"InterstitialAdLoadFailedDemandOnlyEvent",
       "InterstitialAdLoadFailedDemandOnlyEvent for instance: inst7, error code: 42,error description : no fill"},
      {"InterstitialAdShowFailedDemandOnlyEvent",
       "InterstitialAdShowFailedDemandOnlyEvent for instance: inst7, error code :  42,error description : no fill"},
      {"InterstitialAdClickedDemandOnlyEvent", "InterstitialAdClickedDemandOnlyEvent for instance: inst7"},
      {"InterstitialAdOpenedDemandOnlyEvent", "InterstitialAdOpenedDemandOnlyEvent for instance: inst7"},
      {"InterstitialAdClosedDemandOnlyEvent", "InterstitialAdClosedDemandOnlyEvent for instance: inst7"},
      {"BannerAdLoadedEvent", "BannerAdLoadedEvent"},
      {"BannerAdLoadFailedEvent", "BannerAdLoadFailedEvent, code: 42, description : no fill"},
      {"BannerAdClickedEvent", "BannerAdClickedEvent"},
      {"BannerAdScreenPresentedEvent", "BannerAdScreenPresentedEvent"},
      {"BannerAdScreenDismissedEvent", "BannerAdScreenDismissedEvent"},
      {"BannerAdLeftApplicationEvent", "BannerAdLeftApplicationEvent"},
  };
  // Dropping or adding a row without changing this number stops the build, so a notification can't
  // slip out of the table unnoticed.
  static_assert(std::size(lines) == 34);
  AdScene s;
  s.build();
  // Lets the ready notification from the start-up load arrive now; otherwise its line would be
  // counted with the first row's.
  s.frames(1);
  for (const Line& l : lines) {
    // Taking the new lines and discarding them empties the backlog, so the next takeNew() returns
    // only what this notification caused.
    s.world().log().takeNew();
    s.net().mediox().simulate(l.notification, v);
    s.frames(1);
    std::vector<std::string> written;
    for (const LogLine& line : s.world().log().takeNew())
      if (line.text.rfind(kMedioxLogPrefix, 0) == 0) written.push_back(line.text);
    // Exactly one prefixed line is allowed: none means no handler is subscribed, two means it is
    // subscribed twice. It has to stop the test, because written[0] is read next.
    ASSERT_EQ(written.size(), 1u) << l.notification;
    EXPECT_EQ(written[0], std::string(kMedioxLogPrefix) + l.text);
  }
  // Only the rewarded notification paid; the demand-only one did not.
  EXPECT_EQ(s.cash(), 500);
}

}  // namespace
}  // namespace dm::test
