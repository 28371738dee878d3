/*
 * Polls the simulated ad networks once a frame and turns each change in what they report into a
 * single action on the panel, the game clock and the sound. onFrame compares the ad now showing
 * with covering_, so cover and uncover run only when that changes, and the hold taken in pauseGame
 * is matched by the release in resumeGame. The countdown and the banner strip work the same way,
 * through secondsShown_ and bannerShown_.
 */
#include "ads/ad_screen.h"

#include <cmath>

#include "ads/interstitial.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "packages/adsdk/ad_networks.h"

namespace dm {

namespace {
constexpr std::string_view kBackControl = "Back";
}

void AdScreen::onCreate() {
  if (!instance) instance = this;
  object().keepAcrossScenes();
  // Both start hidden whatever state the scene gave them; onFrame brings them up once a network
  // shows something.
  if (SceneObject* p = AdPanel.get()) p->setActive(false);
  if (SceneObject* b = AdBanner.get()) b->setActive(false);
}

void AdScreen::onFrame() {
  adsdk::AdNetworks& net = adsdk::networks(world());
  const adsdk::ShowingAd* ad = net.showing();
  if (ad && !covering_) cover();
  // The back key closes the ad, as the close button does.
  if (covering_ && world().controls().pressedThisFrame(kBackControl)) Close();
  if (!ad && covering_) uncover();
  if (ad) {
    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only when no time remains.
    const int left = static_cast<int>(std::ceil(ad->remaining()));
    if (left != secondsShown_) {
      secondsShown_ = left;
      if (Text* t = AdPanelCountdown.get()) t->text = std::to_string(left);
    }
  }
  showBanner();
}

void AdScreen::cover() {
  const adsdk::ShowingAd& ad = *adsdk::networks(world()).showing();
  covering_ = true;
  // Forgets the last ad's number, so onFrame writes the countdown even if the new ad starts on
  // that same number.
  secondsShown_ = -1;
  if (Text* t = AdPanelNetwork.get()) t->text = ad.network + (ad.testMode ? " (test ad)" : "");
  if (Text* t = AdPanelPlacement.get()) t->text = ad.placement;
  if (SceneObject* p = AdPanel.get())
    p->setActive(true);
  else
    world().errorOnce("AdScreen.AdPanel", "AdScreen: no AdPanel; full-screen ads run unseen");
  pauseGame();
}

void AdScreen::uncover() {
  covering_ = false;
  if (SceneObject* p = AdPanel.get()) p->setActive(false);
  resumeGame();
}

// The game under a full-screen ad: time holds and the sound is off, and both come back as they
// were (an ending's own hold, or the pause dialog's muted sound, stay).
void AdScreen::pauseGame() {
  // Must be read before the sound is paused below, or it would be true every time and the sound
  // would stay off after the ad.
  audioPausedUnder_ = world().audio().paused;
  ads::fullScreenAdShown(world(), *this);
  world().audio().paused = true;
}

void AdScreen::resumeGame() {
  ads::fullScreenAdClosed(world(), *this);
  world().audio().paused = audioPausedUnder_;
}

void AdScreen::showBanner() {
  adsdk::AdNetworks& net = adsdk::networks(world());
  // The mediation banner wins if both networks report one, so the strip names a single network.
  const int now = net.mediox().bannerShown() ? 1 : (net.vorta().bannerShown() ? 2 : 0);
  if (now == bannerShown_) return;
  bannerShown_ = now;
  if (SceneObject* b = AdBanner.get()) b->setActive(now != 0);
  if (Text* t = AdBannerText.get()) t->text = now == 1 ? "Mediox banner" : (now == 2 ? "Vorta banner \"bannerAds\"" : "");
}

// Only tells the networks; the panel and the hold go once onFrame finds no ad showing.
void AdScreen::Close() { adsdk::networks(world()).close(); }

void AdScreen::reflect(TypeBuilder<AdScreen>& t) {
  t.field("AdPanel", &AdScreen::AdPanel);
  t.field("AdPanelNetwork", &AdScreen::AdPanelNetwork);
  t.field("AdPanelPlacement", &AdScreen::AdPanelPlacement);
  t.field("AdPanelCountdown", &AdScreen::AdPanelCountdown);
  t.field("AdBanner", &AdScreen::AdBanner);
  t.field("AdBannerText", &AdScreen::AdBannerText);
  t.op("Close", &AdScreen::Close);
}

}  // namespace dm
