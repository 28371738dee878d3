// AdCalls: the waiting interstitial, the free-cash and revive videos, and one AdCalls per run;
// and the ad screen the player sees: the panel, its close button, and the game held under it.
#include <gtest/gtest.h>

#include "mission/game_play.h"
#include "tests/ads/ad_fixture.h"

namespace dm::test {
namespace {

using adsdk::kMediox;
using adsdk::kVorta;
using adsdk::ShowResult;

// --- AdCalls ------------------------------------------------------------------------------------

TEST(AdCallsInterstitial, TwoWaitsInQuickSuccessionEachShowAnInterstitialOnceOneIsReady) {
  AdScene s;
  s.build();
  // With no ad to show, both calls below have to wait, which puts two waits in flight together.
  s.ready(kVorta, "video", false);
  s.calls->VortaInterstitial();
  s.calls->VortaInterstitial();
  EXPECT_EQ(s.logged("Analytics: InterstetialEvent(Vorta)"), 2u);  // at once, before any ad
  s.seconds(1.0);
  EXPECT_EQ(s.onScreen(), "none");
  s.ready(kVorta, "video", true);
  s.seconds(0.3);
  EXPECT_EQ(s.onScreen(), "Vorta video");
  s.watchToEnd();
  s.seconds(0.3);  // Vorta loads the next one; the second wait takes it
  EXPECT_EQ(s.onScreen(), "Vorta video");
  s.watchToEnd();
  // A further second with nothing on screen shows that two calls give exactly two ads, though the
  // network may have another loaded.
  s.seconds(1.0);
  EXPECT_EQ(s.onScreen(), "none");
}

TEST(AdCallsInterstitial, TheWaitStandsStillWhileTheGameIsPausedAndGivesUpInAMission) {
  AdScene s;
  s.build();
  s.ready(kVorta, "video", false);
  s.calls->VortaInterstitial();
  s.world().time().hold("pause");
  // The ad becomes ready during the pause, so only the stopped game clock can be keeping it off
  // the screen.
  s.ready(kVorta, "video", true);
  s.seconds(2.0);
  EXPECT_EQ(s.onScreen(), "none");  // game time stood still: no second test yet
  s.world().time().release("pause");
  s.seconds(0.3);
  EXPECT_EQ(s.onScreen(), "Vorta video");
  s.watchToEnd();

  // A mission starts while it waits: the interstitial never lands in the middle of play.
  SceneObject& controller = s.make("GamePlay");
  GamePlay& game = controller.add<GamePlay>();
  game.timecheck = true;
  s.ready(kVorta, "video", false);
  s.calls->VortaInterstitial();
  s.seconds(0.3);
  s.ready(kVorta, "video", true);
  // The ad is ready for a full second here, far longer than the 0.3 seconds that sufficed above,
  // so an empty screen means the wait was given up and not merely delayed.
  s.seconds(1.0);
  EXPECT_EQ(s.onScreen(), "none");
  EXPECT_EQ(s.logged("the interstitial waiting for Vorta is dropped"), 1u);
}

TEST(AdCallsRevive, NoVideoPanelStaysTwoGameSecondsEvenThroughAPause) {
  AdScene s;
  s.build();
  s.ready(kVorta, "rewardedVideo", false);
  EXPECT_FALSE(s.calls->AdAvailability());
  s.calls->ReviveVideo();
  EXPECT_TRUE(s.shown("noVideo"));
  s.world().time().hold("pause");
  s.seconds(5.0);
  EXPECT_TRUE(s.shown("noVideo"));
  s.world().time().release("pause");
  // The five paused seconds count for nothing. From the release, 1.9 seconds must leave the panel
  // up and 0.2 more, 2.1 in all, must take it down, which brackets the two-second limit.
  s.seconds(1.9);
  EXPECT_TRUE(s.shown("noVideo"));
  s.seconds(0.2);
  EXPECT_FALSE(s.shown("noVideo"));
  EXPECT_EQ(s.onScreen(), "none");
}

TEST(AdCallsRevive, ASkippedReviveOnlyWarnsAndAFinishedOneChangesNothing) {
  // Each result gets a fresh scene, so the log count and the cash start clean.
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Finished}) {
    AdScene s;
    s.build();
    // The fill's result decides how the simulated video ends, so watching it to the end can still
    // report a skip.
    s.fill(kVorta, "rewardedVideo").result = result;
    EXPECT_TRUE(s.calls->AdAvailability());
    s.calls->ReviveVideo();
    s.watchToEnd();
    EXPECT_EQ(s.logged("The player skipped the video - DO NOT REWARD!"), result == ShowResult::Skipped ? 1u : 0u);
    EXPECT_EQ(s.cash(), 0);  // a revive is no free cash, even watched to the end
    EXPECT_FALSE(s.shown("noVideo"));
  }
}

TEST(AdCallsRewarded, FreeCashGoesThroughTheManagerAndPaysOnce) {
  AdScene s;
  s.build();
  s.calls->RewardedVideo();
  s.watchToEnd();
  // The exact amount matters: a reward paid twice would leave 1000.
  EXPECT_EQ(s.cash(), 500);
  EXPECT_EQ(s.logged("Analytics: RewardedEvent(Vorta)"), 1u);
}

TEST(AdCallsLifetime, ALaterCopyRemovesItselfAndTheFirstOutlivesTheScene) {
  AdScene s;
  // The scene has to be registered before loadSceneNow can switch to it below.
  s.world().scenes().add("Next", [](World& w) { w.create("next scene"); });
  s.build();
  SceneObject& copy = s.make("AdCalls (2)");
  copy.add<AdCalls>();
  s.frames(2);
  // The copy is gone and must not have taken `instance` with it: the pointer still names the first
  // AdCalls.
  EXPECT_EQ(AdCalls::instance.get(), s.calls);
  EXPECT_EQ(s.world().findAny("AdCalls (2)"), nullptr);
  s.world().loadSceneNow("Next");
  EXPECT_EQ(AdCalls::instance.get(), s.calls);
  EXPECT_NE(PelionMedioxVorta::Instance.get(), nullptr);
  EXPECT_NE(AdScreen::instance.get(), nullptr);
}

// --- The ad screen ------------------------------------------------------------------------------

TEST(AdScreenPanel, NamesNetworkAndPlacementCountsDownAndHoldsTheGameWhereItWas) {
  struct Case {
    bool endingHeld;  // a mission's ending leaves the game stopped; the ad must not start it again
    float running;
    bool audioPausedUnder;
    float scaleUnder;
  };
  // The second case has a hold under the ad, so the scale must return to 0 although running is 1.
  // The third starts at half speed with the audio already paused, and both must come back that way
  // instead of as 1 and playing.
  for (const Case c : {Case{false, 1.0f, false, 1.0f}, Case{true, 1.0f, false, 0.0f}, Case{false, 0.5f, true, 0.5f}}) {
    AdScene s;
    s.build();
    if (c.endingHeld) s.world().time().hold("ending");
    s.world().time().setRunning(c.running);
    s.world().audio().paused = c.audioPausedUnder;
    s.manager->Call_PN_01_MX_Vorta_Interstitial();
    s.frames(1);
    EXPECT_TRUE(s.shown("AdPanel"));
    EXPECT_TRUE(s.screen->covering());
    EXPECT_EQ(s.world().findAny("AdPanelNetwork")->get<Text>()->text, "Vorta");
    EXPECT_EQ(s.world().findAny("AdPanelPlacement")->get<Text>()->text, "video");
    EXPECT_EQ(s.world().findAny("AdPanelCountdown")->get<Text>()->text, "5");
    EXPECT_EQ(s.world().timeScale(), 0.0f);
    EXPECT_TRUE(s.world().audio().paused);
    // The countdown has to advance while the time scale is 0. Starting from 5, a little over 2.1
    // seconds leaves about 2.9, shown as 3.
    s.seconds(2.1);
    EXPECT_EQ(s.world().findAny("AdPanelCountdown")->get<Text>()->text, "3");
    s.watchToEnd();
    EXPECT_FALSE(s.shown("AdPanel"));
    EXPECT_EQ(s.world().timeScale(), c.scaleUnder);
    EXPECT_EQ(s.world().audio().paused, c.audioPausedUnder);
  }
}

TEST(AdScreenPanel, ClosingARewardedVideoBeforeItsEndIsASkipAndPaysNothing) {
  // Closed by its button, or by the back key.
  for (bool backKey : {false, true}) {
    for (const char* network : {kVorta, kMediox}) {
      AdScene s;
      s.build();
      s.frames(1);
      // Turning Vorta's rewarded video off leaves Mediox as the network that can answer, so both
      // ways of closing are tried with each network.
      s.ready(kVorta, "rewardedVideo", network == kMediox ? false : true);
      s.manager->Call_Rewarded();
      // One second in, the video is still running, so closing it now comes before its end.
      s.seconds(1.0);
      if (backKey)
        s.world().controls().press("Back");
      else
        s.screen->Close();
      s.frames(2);
      EXPECT_FALSE(s.shown("AdPanel")) << network << " back key " << backKey;
      EXPECT_EQ(s.cash(), 0) << network << " back key " << backKey;
    }
  }
}

TEST(AdScreenPanel, AnAdAskedForOnTheWayToAnotherSceneStaysUpOverIt) {
  AdScene s;
  s.world().scenes().add("GamePlay", [](World& w) { w.create("next mission"); });
  s.build();
  // The load is only requested here and happens during the frames below, so the ad is asked for
  // while the old scene is still up.
  s.world().loadScene("GamePlay");  // as Next_Level does: the load, then the interstitial
  s.manager->Call_PN_01_MX_Vorta_Interstitial();
  s.frames(2);
  // Without proof that the new scene arrived, the panel checks below would pass even if no load
  // had happened.
  ASSERT_NE(s.world().findAny("next mission"), nullptr);
  EXPECT_TRUE(s.shown("AdPanel"));
  EXPECT_EQ(s.world().timeScale(), 0.0f);
  s.watchToEnd();
  EXPECT_EQ(s.world().timeScale(), 1.0f);
}

TEST(AdScreenPanel, NothingShowsWhenNoAdIsReadyOrTheDeviceIsOffline) {
  for (bool offline : {false, true}) {
    AdScene s;
    s.build();
    s.frames(1);
    // Each pass removes one condition only: offline leaves the fills as they were, and the other
    // pass stays online with no ad ready.
    if (offline)
      s.net().setOffline(true);
    else
      s.allReady(false);
    s.manager->Call_PN_01_MX_Vorta_Interstitial();
    s.manager->Call_Rewarded();
    s.manager->Call_Banner();
    s.seconds(2.0);
    EXPECT_FALSE(s.shown("AdPanel"));
    EXPECT_FALSE(s.shown("AdBanner"));
    // A scale still at 1 shows that a request without an ad leaves no hold on the game.
    EXPECT_EQ(s.world().timeScale(), 1.0f);
  }
}

}  // namespace
}  // namespace dm::test
