#include "content/ads/ad_objects.h"

#include <string>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "ads/pelion_mediox_vorta.h"
#include "content/ui/ui_kit.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm::content {

namespace {

// The game's registrations with the two networks.
constexpr const char* kVortaGameId = "4821937";
constexpr const char* kMedioxAppKey = "1c8a7e5dd";
// Above every screen of the game: an ad covers dialogs, the HUD and the touch controls.
constexpr int kAdCanvasOrder = 100;
// The standard 320 x 50 banner, twice over on the 1280 x 720 reference screen.
constexpr float kBannerWidth = 640.0f;
constexpr float kBannerHeight = 100.0f;
const glm::vec4 kAdBackdrop{0.02f, 0.02f, 0.03f, 1.0f};
const glm::vec4 kBannerColour{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kDark{0.1f, 0.1f, 0.1f, 1.0f};

void buildManager(World& w) {
  SceneObject& o = w.create(kAdManagerObject);
  auto& manager = o.add<PelionMedioxVorta>();
  manager.VortaAdsId_And = kVortaGameId;
  manager.medioxID = kMedioxAppKey;
  // Consent is the privacy screen's to ask for; the manager does not assume it.
  manager.AcceptGDPRPVCOnAwake = false;
  manager.useVortaAdsTestMode = false;
}

void buildAdCalls(World& w) {
  SceneObject& o = w.create(kAdCallsObject);
  o.add<Canvas>().sortOrder = kAdCanvasOrder - 1;
  auto& calls = o.add<AdCalls>();
  calls.gameId = kVortaGameId;
  calls.testMode = false;
  SceneObject& panel = w.create("noVideo", &o);
  ui::rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 120.0f});
  panel.add<Image>().color = ui::kPanel;
  ui::text(w, "noVideoText", panel, "No video available right now", {0.5f, 0.5f}, {0.0f, 0.0f}, {500.0f, 60.0f}, 30.0f)
      .color = ui::kGold;
  panel.setActive(false);
  calls.noVideo = &panel;
}

// The full-screen ad and the banner strip. (One function, so the screen's look has one home.)
void buildAdScreen(World& w) {
  SceneObject& root = w.create(kAdScreenObject);
  root.add<Canvas>().sortOrder = kAdCanvasOrder;
  auto& screen = root.add<AdScreen>();

  // The backdrop takes every press: nothing under the ad is reachable.
  SceneObject& panel = ui::fullScreen(w, "AdPanel", root, kAdBackdrop);
  screen.AdPanel = &panel;
  const glm::vec2 line{900.0f, 70.0f};
  ui::text(w, "AdPanelHeading", panel, "ADVERTISEMENT", {0.5f, 0.2f}, {0.0f, 0.0f}, line, 28.0f).color = ui::kGold;
  screen.AdPanelNetwork = &ui::text(w, "AdPanelNetwork", panel, "", {0.5f, 0.4f}, {0.0f, 0.0f}, line, 56.0f);
  screen.AdPanelPlacement = &ui::text(w, "AdPanelPlacement", panel, "", {0.5f, 0.52f}, {0.0f, 0.0f}, line, 30.0f);
  screen.AdPanelCountdown = &ui::text(w, "AdPanelCountdown", panel, "", {0.5f, 0.64f}, {0.0f, 0.0f}, line, 40.0f);
  ui::button(w, "AdPanelClose", panel, "X", {1.0f, 0.0f}, {-60.0f, 60.0f}, {72.0f, 72.0f}).onClick.bind(screen, "Close");

  SceneObject& banner = w.create("AdBanner", &root);
  ui::rect(banner, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kBannerHeight * 0.5f}, {kBannerWidth, kBannerHeight});
  // The simulated banner opens no store page, so a press on it reaches the screen underneath.
  auto& strip = banner.add<Image>();
  strip.color = kBannerColour;
  strip.raycastTarget = false;
  Text& bannerText =
      ui::text(w, "AdBannerText", banner, "", {0.5f, 0.5f}, {0.0f, 0.0f}, {kBannerWidth, kBannerHeight}, 24.0f);
  bannerText.color = kDark;
  screen.AdBanner = &banner;
  screen.AdBannerText = &bannerText;
}

}  // namespace

void ensureAdObjects(World& w) {
  if (!w.findComponent<PelionMedioxVorta>(true)) buildManager(w);
  if (!w.findComponent<AdCalls>(true)) buildAdCalls(w);
  if (!w.findComponent<AdScreen>(true)) buildAdScreen(w);
}

}  // namespace dm::content
