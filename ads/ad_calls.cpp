#include "ads/ad_calls.h"

#include "ads/fire_base_handler.h"
#include "ads/pelion_mediox_vorta.h"
#include "engine/core/world.h"
#include "mission/game_play.h"
#include "packages/adsdk/ad_networks.h"

namespace dm {

namespace {

constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";

// Ads come between missions, never during one: a mission under way is one whose clock runs.
bool missionUnderWay() {
  const GamePlay* game = GamePlay::instance.get();
  return game && game->timecheck;
}

}  // namespace

void AdCalls::onStart() {
  object().keepAcrossScenes();
  if (!instance)
    instance = this;
  else
    world().remove(object());
  adsdk::vorta(world()).initializeContent(gameId, testMode);
}

void AdCalls::VortaInterstitial() {
  start(ShowAdWhenReady());
  if (FireBaseHandler* hooks = FireBaseHandler::Analytics.get()) hooks->InterstetialEvent(adsdk::kVorta);
}

Routine AdCalls::ShowAdWhenReady() {
  adsdk::Vorta& vorta = adsdk::vorta(world());
  // Asks again every quarter second for as long as it takes, but gives up once the player is
  // in a mission: an interstitial that arrived late would land in the middle of the fight.
  while (!vorta.isContentReady(kVideo)) {
    if (missionUnderWay()) {
      world().log().info("AdCalls: a mission started; the interstitial waiting for Vorta is dropped");
      co_return;
    }
    co_await seconds(kRetrySeconds);
  }
  if (missionUnderWay()) {
    world().log().info("AdCalls: a mission started; the interstitial waiting for Vorta is dropped");
    co_return;
  }
  const adsdk::Vorta::PlacementContent content = vorta.getPlacementContent(kVideo);
  if (content.isAd()) content.show();
}

void AdCalls::RewardedVideo() {
  if (PelionMedioxVorta* manager = PelionMedioxVorta::Instance.get())
    manager->Call_Rewarded();
  else
    world().errorOnce("AdCalls.RewardedVideo", "AdCalls: no ad manager in the run; the free-cash video shows nothing");
}

void AdCalls::ReviveVideo() {
  adsdk::Vorta& vorta = adsdk::vorta(world());
  if (vorta.isContentReady(kRewardedVideo)) {
    const adsdk::Vorta::PlacementContent content = vorta.getPlacementContent(kRewardedVideo);
    Ref<AdCalls> self(this);
    if (content.isAd())
      content.show([self](adsdk::ShowResult result) {
        if (AdCalls* calls = self.get()) calls->reviveFinished(result);
      });
    return;
  }
  if (SceneObject* panel = noVideo.get())
    panel->setActive(true);
  else
    world().errorOnce("AdCalls.noVideo", "AdCalls: noVideo is not set; the player is not told there is no video");
  start(inactive(kNoVideoSeconds));
}

Routine AdCalls::inactive(float wait) {
  co_await seconds(wait);
  if (SceneObject* panel = noVideo.get()) panel->setActive(false);
}

void AdCalls::reviveFinished(adsdk::ShowResult result) {
  // A revive pays nothing either way; a skip is only worth a warning.
  if (result == adsdk::ShowResult::Skipped) world().log().warning("The player skipped the video - DO NOT REWARD!");
}

bool AdCalls::AdAvailability() { return adsdk::vorta(world()).isContentReady(kRewardedVideo); }

void AdCalls::reflect(TypeBuilder<AdCalls>& t) {
  t.field("gameId", &AdCalls::gameId);
  t.field("testMode", &AdCalls::testMode);
  t.field("noVideo", &AdCalls::noVideo);
  t.op("VortaInterstitial", &AdCalls::VortaInterstitial);
  t.op("RewardedVideo", &AdCalls::RewardedVideo);
  t.op("ReviveVideo", &AdCalls::ReviveVideo);
}

}  // namespace dm
