#include "content/ads/ad_objects.h"

#include <string>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "ads/pelion_mediox_vorta.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm::content {

namespace {

// The game's registrations with the two networks.
constexpr const char* kVortaGameId = "4821937";
constexpr const char* kMedioxAppKey = "1c8a7e5dd";
// Above every screen of the game: an ad covers dialogs, the HUD and the touch controls.
constexpr int kAdCanvasOrder = 100;
constexpr float kBannerHeight = 50.0f;  // the standard banner, in reference pixels
const glm::vec4 kAdBackdrop{0.02f, 0.02f, 0.03f, 1.0f};
const glm::vec4 kBannerColour{0.95f, 0.95f, 0.92f, 1.0f};
const glm::vec4 kCloseColour{0.25f, 0.25f, 0.28f, 1.0f};
const glm::vec4 kDark{0.1f, 0.1f, 0.1f, 1.0f};

UiRect& place(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offset, glm::vec2 size) {
  auto& r = o.add<UiRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.offset = offset;
  r.size = size;
  return r;
}

Text& label(World& w, const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 offset, float size) {
  SceneObject& o = w.create(name, &parent);
  place(o, anchor, anchor, offset, {900.0f, size + 12.0f});
  auto& t = o.add<Text>();
  t.fontSize = size;
  return t;
}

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
  place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 120.0f});
  panel.add<Image>().color = kDark;
  label(w, "noVideoText", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, 30.0f).text = "No video available right now";
  panel.setActive(false);
  calls.noVideo = &panel;
}

// The full-screen ad and the banner strip. (One function, so the screen's look has one home.)
void buildAdScreen(World& w) {
  SceneObject& root = w.create(kAdScreenObject);
  root.add<Canvas>().sortOrder = kAdCanvasOrder;
  auto& screen = root.add<AdScreen>();

  SceneObject& panel = w.create("AdPanel", &root);
  place(panel, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  panel.add<Image>().color = kAdBackdrop;  // takes every press: nothing under the ad is reachable
  screen.panel = &panel;
  screen.network = &label(w, "AdPanelNetwork", panel, {0.5f, 0.4f}, {0.0f, 0.0f}, 56.0f);
  screen.placement = &label(w, "AdPanelPlacement", panel, {0.5f, 0.52f}, {0.0f, 0.0f}, 30.0f);
  screen.countdown = &label(w, "AdPanelCountdown", panel, {0.5f, 0.64f}, {0.0f, 0.0f}, 40.0f);
  SceneObject& close = w.create("AdPanelClose", &panel);
  place(close, {1.0f, 0.0f}, {1.0f, 0.0f}, {-60.0f, 60.0f}, {72.0f, 72.0f});
  close.add<Image>().color = kCloseColour;
  auto& button = close.add<Button>();
  button.label = "X";
  button.onClick.bind(screen, "Close");
  label(w, "AdPanelCloseLabel", close, {0.5f, 0.5f}, {0.0f, 0.0f}, 36.0f).text = "X";

  SceneObject& banner = w.create("AdBanner", &root);
  place(banner, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kBannerHeight * 0.5f}, {1280.0f * 0.5f, kBannerHeight});
  banner.add<Image>().color = kBannerColour;
  Text& bannerText = label(w, "AdBannerText", banner, {0.5f, 0.5f}, {0.0f, 0.0f}, 24.0f);
  bannerText.color = kDark;
  screen.banner = &banner;
  screen.bannerText = &bannerText;
}

}  // namespace

void ensureAdObjects(World& w) {
  if (!w.findComponent<PelionMedioxVorta>(true)) buildManager(w);
  if (!w.findComponent<AdCalls>(true)) buildAdCalls(w);
  if (!w.findComponent<AdScreen>(true)) buildAdScreen(w);
}

}  // namespace dm::content
