// The ad objects on their own: the manager, AdCalls with its noVideo panel, the ad screen and
// the analytics hooks, built as the game builds them but with plain objects, over the two
// simulated networks of the test's world (the store build's fill until a test changes it).
#pragma once

#include <string>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "ads/fire_base_handler.h"
#include "ads/pelion_mediox_vorta.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "packages/adsdk/ad_networks.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::test {

class AdScene : public SceneTest {
 public:
  PelionMedioxVorta* manager = nullptr;
  AdCalls* calls = nullptr;
  AdScreen* screen = nullptr;
  bool acceptOnAwake = false;
  bool withAnalytics = true;

  AdScene() { world().log().setEcho(false); }

  // Builds the objects (created and activated at the batch's end) and runs one frame (start).
  void build() {
    World& w = world();
    {
      World::Batch batch(w);
      if (withAnalytics) make("FireBaseHandler").add<FireBaseHandler>();
      SceneObject& m = make("PelionMedioxVorta");
      manager = &m.add<PelionMedioxVorta>();
      manager->VortaAdsId_And = "vorta-game";
      manager->medioxID = "mediox-key";
      manager->AcceptGDPRPVCOnAwake = acceptOnAwake;
      manager->statusLabel = &make("statusLabel").add<Text>();

      SceneObject& c = make("AdCalls");
      calls = &c.add<AdCalls>();
      calls->gameId = "vorta-game";
      SceneObject& noVideo = make("noVideo", &c);
      noVideo.setActive(false);
      calls->noVideo = &noVideo;

      SceneObject& s = make("AdScreen");
      screen = &s.add<AdScreen>();
      screen->AdPanel = &make("AdPanel", &s);
      screen->AdPanelNetwork = &make("AdPanelNetwork", screen->AdPanel.get()).add<Text>();
      screen->AdPanelPlacement = &make("AdPanelPlacement", screen->AdPanel.get()).add<Text>();
      screen->AdPanelCountdown = &make("AdPanelCountdown", screen->AdPanel.get()).add<Text>();
      screen->AdBanner = &make("AdBanner", &s);
      screen->AdBannerText = &make("AdBannerText", screen->AdBanner.get()).add<Text>();
    }
    frames(1);
  }

  adsdk::AdNetworks& net() { return adsdk::networks(world()); }
  adsdk::Fill& fill(const char* network, const char* placement) { return *net().config().find(network, placement); }
  void ready(const char* network, const char* placement, bool yes) { fill(network, placement).ready = yes; }
  // Every placement of both networks has an ad, or none has.
  void allReady(bool yes) {
    for (auto& p : net().config().placements) p.fill.ready = yes;
  }
  // The network on screen ("Vorta video"), or "none".
  std::string onScreen() {
    const adsdk::ShowingAd* ad = net().showing();
    return ad ? ad->network + " " + ad->placement : "none";
  }
  // Lets the ad asked for (it opens at the next frame) run to its end.
  void watchToEnd() {
    frames(1);
    for (int i = 0; i < 100000 && net().showing(); ++i) frames(1);
  }
  int cash() { return world().store().getInt(keys::kCash); }
  std::size_t logged(std::string_view text) { return world().log().count(text); }
  bool shown(const char* name) { return world().findAny(name)->activeInHierarchy(); }
};

}  // namespace dm::test
