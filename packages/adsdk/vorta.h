// The Vorta video-ad SDK, simulated: initialise with a game identifier and a test-mode flag;
// per placement, is ready and show; a listener told when a placement is ready, starts, errs and
// finishes; settings records (consent); a banner with position, show and hide; and the
// placement-content interface, whose content objects are shown with a finish callback. The
// SDK keeps every placement loaded by itself once initialised. Every notification is delivered
// at a frame boundary on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "packages/adsdk/ad_config.h"

namespace dm {
class Component;
}

namespace dm::adsdk {

class AdNetworks;

// The listener hears of the placements shown through show(); a content object shown through
// the placement-content interface answers through its own finish callback alone.
//
// The placement shown when none is named.
inline constexpr const char* kVortaDefaultPlacement = "video";

class VortaListener {
 public:
  virtual ~VortaListener() = default;
  virtual void onVortaAdsReady(const std::string& placementId) = 0;
  virtual void onVortaAdsDidStart(const std::string& placementId) = 0;
  virtual void onVortaAdsDidError(const std::string& message) = 0;
  virtual void onVortaAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

// A settings record: one category with its entries ("gdpr": "consent" = "true").
struct MetaData {
  std::string category;
  std::vector<std::pair<std::string, std::string>> entries;
  void set(std::string key, std::string value) { entries.emplace_back(std::move(key), std::move(value)); }
};

enum class BannerPosition { TopCenter, BottomCenter };

class Vorta {
 public:
  explicit Vorta(AdNetworks& networks) : net_(networks) {}

  bool isSupported() const { return true; }
  bool isInitialized() const { return initialized_; }
  // The listener is a component that is also a VortaListener; it is told nothing once removed.
  void addListener(Component& listener);
  void initialize(const std::string& gameId, bool testMode);
  bool isReady() const { return isReady(kVortaDefaultPlacement); }
  bool isReady(std::string_view placementId) const;
  void show() { show(kVortaDefaultPlacement); }
  void show(std::string_view placementId);
  void setMetaData(const MetaData& metaData);
  const std::vector<MetaData>& metaDataReceived() const { return metaData_; }

  void bannerSetPosition(BannerPosition position) { bannerPosition_ = position; }
  void bannerShow(std::string_view placementId);
  void bannerHide();
  bool bannerShown() const { return !bannerPlacement_.empty(); }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  bool testMode() const { return testMode_; }

  // --- The placement-content interface -----------------------------------------------------
  using FinishCallback = std::function<void(ShowResult)>;
  class PlacementContent {
   public:
    bool isAd() const { return isAd_; }
    bool isReady() const;
    const std::string& placementId() const { return placement_; }
    // Shows the ad; the callback (if any) hears how it ended, at a frame boundary.
    void show(FinishCallback onFinish = {}) const;

   private:
    friend class Vorta;
    PlacementContent(Vorta* vorta, std::string placement, bool isAd)
        : vorta_(vorta), placement_(std::move(placement)), isAd_(isAd) {}
    Vorta* vorta_;
    std::string placement_;
    bool isAd_;
  };
  void initializeContent(const std::string& gameId, bool testMode);
  bool contentInitialized() const { return contentInitialized_; }
  bool isContentReady(std::string_view placementId) const;
  PlacementContent getPlacementContent(std::string_view placementId);

  // The simulation: placements come in (called by AdNetworks at each frame boundary).
  void tick(double now);

 private:
  struct Slot {
    std::string name;
    double readyAt = 0.0;  // real seconds; loaded from then on
    bool announced = false;
  };
  void startLoading(double now);
  Slot* slot(std::string_view placementId);
  const Slot* slot(std::string_view placementId) const;
  bool available(std::string_view placementId) const;  // loaded, filled and reachable
  void present(std::string_view placementId, FinishCallback onFinish, bool toListeners);
  void notifyListeners(const std::function<void(VortaListener&)>& call);

  AdNetworks& net_;
  bool initialized_ = false;
  bool contentInitialized_ = false;
  bool loading_ = false;
  bool testMode_ = false;
  std::vector<Handle> listeners_;
  std::vector<Slot> slots_;
  std::vector<MetaData> metaData_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerPlacement_;  // the banner on screen; empty when none
};

}  // namespace dm::adsdk
