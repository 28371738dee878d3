// The simulated networks' fill: ads.toml read with its faults named, the store build's
// defaults, timed loads, and placements loaded again after each show.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "packages/adsdk/ad_networks.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

using adsdk::kMediox;
using adsdk::kVorta;
using adsdk::ShowResult;

// The first tests write an ads.toml into a temporary folder, load it directly, and check the fills
// and the log lines. The others take the networks from a scene's world, set fills, initialise a
// network, and step time to watch placements become ready, play and report back. The order matters
// there: nothing is ready before initialisation, and a show reaches the screen and gives its
// result only as frames run. The stream here closes at the end of the statement, so the file is
// complete before anything reads it.
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(AdConfig, NoFileIsAStoreBuildEveryPlacementReadyAtOnceFiveSecondVideosWatchedToTheEnd) {
  TempDir dir;
  Log log;
  log.setEcho(false);
  // The folder is left empty, so this path names no file; that counts as normal and logs nothing.
  const adsdk::AdConfig config = adsdk::loadAdConfig(dir.path() / "ads.toml", log);
  EXPECT_FALSE(config.offline);
  // Stops the test on a wrong count, since an empty list would let the loop below pass without
  // checking anything.
  ASSERT_EQ(config.placements.size(), 6u);
  for (const auto& p : config.placements) {
    EXPECT_TRUE(p.fill.ready) << p.network << " " << p.name;
    EXPECT_EQ(p.fill.after, 0.0f);
    EXPECT_EQ(p.fill.length, 5.0f);
    EXPECT_EQ(p.fill.result, ShowResult::Finished);
    EXPECT_EQ(p.fill.loadErrorCode, 0);
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(AdConfig, ReadsEveryFieldAndNamesEachFaultKeepingTheDefault) {
  TempDir dir;
  // Good and bad entries are mixed in one file, to show that a fault costs only its own field and
  // reading goes on. Five entries are wrong: the result "maybe", the length -1, the load_error
  // with code 0, the placement popup and the network Pelion.
  write(dir.path() / "ads.toml", R"(offline = true
[Vorta.video]
ready = false
after = 2.5
length = 12
result = "skipped"
[Vorta.rewardedVideo]
result = "maybe"
length = -1
[Mediox.banner]
load_error = { code = 606, description = "No fill" }
[Mediox.rewarded]
reward_name = "coins"
reward_amount = 25
load_error = { code = 0 }
[Mediox.popup]
ready = true
[Pelion]
)");
  Log log;
  log.setEcho(false);
  adsdk::AdConfig config = adsdk::loadAdConfig(dir.path() / "ads.toml", log);
  EXPECT_TRUE(config.offline);
  // A reference into config, which has to outlive it.
  const adsdk::Fill& video = *config.find(kVorta, "video");
  EXPECT_FALSE(video.ready);
  EXPECT_EQ(video.after, 2.5f);
  EXPECT_EQ(video.length, 12.0f);
  EXPECT_EQ(video.result, ShowResult::Skipped);
  const adsdk::Fill& rewarded = *config.find(kVorta, "rewardedVideo");
  // Both bad values in this section fall back to the defaults, a video of 5 s watched to the end.
  EXPECT_EQ(rewarded.result, ShowResult::Finished);
  EXPECT_EQ(rewarded.length, 5.0f);
  EXPECT_EQ(config.find(kMediox, "banner")->loadErrorCode, 606);
  EXPECT_EQ(config.find(kMediox, "banner")->loadErrorDescription, "No fill");
  EXPECT_EQ(config.find(kMediox, "rewarded")->rewardName, "coins");
  EXPECT_EQ(config.find(kMediox, "rewarded")->rewardAmount, 25);
  // The refused load_error leaves the code at 0, while the reward name and amount from the same
  // section are kept.
  EXPECT_EQ(config.find(kMediox, "rewarded")->loadErrorCode, 0);
  for (const char* fault : {"[Vorta.rewardedVideo]: result must be", "[Vorta.rewardedVideo]: length must be",
                            "[Mediox.rewarded]: load_error must be", "[Mediox.popup]: is no placement of Mediox",
                            "[Pelion]: is no network"})
    EXPECT_EQ(log.count(fault), 1u) << fault;
  // Together with the loop above, this shows there is no sixth complaint about the valid entries.
  EXPECT_EQ(log.lines().size(), 5u);
}

TEST(AdConfig, ABrokenFileKeepsEveryDefaultAndSaysWhere) {
  TempDir dir;
  write(dir.path() / "ads.toml", "[Vorta.video\nready = false\n");
  Log log;
  log.setEcho(false);
  const adsdk::AdConfig config = adsdk::loadAdConfig(dir.path() / "ads.toml", log);
  EXPECT_TRUE(config.find(kVorta, "video")->ready);
  EXPECT_EQ(log.count("line 1"), 1u);
}

TEST(AdNetworksWorld, OfflineInTheFileIsTheDevicesReachabilityAndNothingIsReady) {
  TempDir dir;
  write(dir.path() / "ads.toml", "offline = true\n");
  // The world is given the folder, so the networks find the file there without a direct load.
  SceneTest s(dir.path());
  adsdk::AdNetworks& net = adsdk::networks(s.world());
  net.vorta().initialize("game", false);
  s.frames(1);
  EXPECT_FALSE(s.world().device().internetReachable);
  EXPECT_FALSE(net.vorta().isReady("video"));
  // Takes effect without another frame: the placement reads as ready straight away.
  net.setOffline(false);
  EXPECT_TRUE(net.vorta().isReady("video"));
}

TEST(AdNetworksWorld, APlacementComesInAfterItsSecondsAndLoadsAgainAfterEachShow) {
  SceneTest s;
  s.world().log().setEcho(false);
  adsdk::AdNetworks& net = adsdk::networks(s.world());
  // Set before initialize, because the wait for the first load is counted from there.
  net.config().find(kVorta, "video")->after = 1.0f;
  net.config().find(kVorta, "video")->length = 2.0f;
  adsdk::Vorta& vorta = net.vorta();
  EXPECT_FALSE(vorta.isReady("video"));  // not before initialise
  vorta.initialize("game", true);
  // Just short of the 1 s wait; the next 0.2 s brings the total to 1.1 s.
  s.seconds(0.9);
  EXPECT_FALSE(vorta.isReady("video"));
  s.seconds(0.2);
  EXPECT_TRUE(vorta.isReady("video"));
  vorta.show("video");
  EXPECT_FALSE(vorta.isReady("video"));  // taken at once: a second show cannot have it
  // The ad is on screen only once a frame has run after show().
  s.frames(1);
  ASSERT_NE(net.showing(), nullptr);
  // Carries the true that was passed to initialize.
  EXPECT_TRUE(net.showing()->testMode);
  s.seconds(2.0);
  EXPECT_EQ(net.showing(), nullptr);
  // More than 1 s has passed since show(), yet the placement is not ready: the new load is counted
  // from the end of the ad, not from its start.
  EXPECT_FALSE(vorta.isReady("video"));
  // A whole second of loading again, with a little to spare for frame steps.
  s.seconds(1.05);
  EXPECT_TRUE(vorta.isReady("video"));
}

TEST(AdNetworksWorld, OneAdOnScreenAtATimeTheSecondFailsAndIsSaidSo) {
  SceneTest s;
  s.world().log().setEcho(false);
  adsdk::AdNetworks& net = adsdk::networks(s.world());
  adsdk::Vorta& vorta = net.vorta();
  vorta.initializeContent("game", false);
  // The callbacks write here by reference and run during later frames, so it must still exist
  // while time is stepped.
  std::vector<ShowResult> results;
  vorta.getPlacementContent("video").show([&results](ShowResult r) { results.push_back(r); });
  vorta.getPlacementContent("rewardedVideo").show([&results](ShowResult r) { results.push_back(r); });
  s.frames(1);
  // Both shows were asked for before any frame ran. The only answer so far is the second one's
  // failure; the first is still playing and has not reported.
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(s.world().log().count("is already on screen"), 1u);
  // Just past the default length of 5 s, so the first ad ends and its Finished comes after the
  // Failed.
  s.seconds(5.1);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
  // An unknown name still gives a content object that can be asked; it just holds no ad.
  EXPECT_FALSE(vorta.getPlacementContent("nowhere").isAd());
}

TEST(AdNetworksWorld, MediationRewardedVideosLoadThemselvesAndSayWhenAvailabilityChanges) {
  SceneTest s;
  s.world().log().setEcho(false);
  adsdk::AdNetworks& net = adsdk::networks(s.world());
  adsdk::MedioxAgent& agent = net.mediox();
  SceneObject& listener = s.world().create("listener");
  // An empty component that serves only as the owner of the subscription, so that removing its
  // object ends it.
  struct Probe : Component {
    DM_COMPONENT(Probe)
  };
  auto& probe = listener.add<Probe>();
  std::vector<bool> changes;
  agent.events.onRewardedVideoAvailabilityChangedEvent.subscribe(probe, [&changes](bool v) { changes.push_back(v); });
  agent.init("");  // no key: the network stays off
  s.frames(2);
  EXPECT_FALSE(agent.initialized());
  EXPECT_EQ(s.world().log().count("without an application key"), 1u);
  agent.init("key");
  s.frames(1);
  // No load was asked for; one frame after init the video is there by itself.
  EXPECT_TRUE(agent.isRewardedVideoAvailable());
  // Showing uses up the video, which gives the false that follows the first true in changes.
  agent.showRewardedVideo();
  s.frames(2);
  s.world().remove(listener);  // a removed subscriber hears nothing more
  // The ad ends after 5 s and the next video loads, so availability turns true again. With the
  // listener already removed, changes must stay at two entries.
  s.seconds(5.1);
  EXPECT_TRUE(agent.isRewardedVideoAvailable());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace dm::test
