// AdNetworks: the two simulated ad networks of one world and the screen they share. It reads
// ads.toml from the data folder when first used, keeps the time (real seconds: ads run while
// the game stands still), puts one full-screen ad at a time on screen and counts it down, and
// at every frame boundary delivers what came due: ads opening and closing, placements coming
// in, loads answered. They contact nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "packages/adsdk/ad_config.h"
#include "packages/adsdk/mediox.h"
#include "packages/adsdk/vorta.h"

namespace dm {
class World;
}

namespace dm::adsdk {

// A full-screen ad on screen, as the player sees it.
struct ShowingAd {
  std::string network;    // "Vorta" or "Mediox"
  std::string placement;  // Vorta's placement name, or the mediation kind ("interstitial", "rewarded")
  bool rewarded = false;
  bool testMode = false;
  float length = 0.0f;    // seconds
  float elapsed = 0.0f;
  ShowResult plan = ShowResult::Finished;  // what the simulated viewer will do
  float remaining() const { return length > elapsed ? length - elapsed : 0.0f; }
};

class AdNetworks : public Subsystem {
 public:
  explicit AdNetworks(World& world);
  ~AdNetworks() override;

  World& world() { return world_; }
  AdConfig& config() { return config_; }
  Vorta& vorta() { return *vorta_; }
  MedioxAgent& mediox() { return *mediox_; }

  // Reachability is the device's: offline, nothing is ready and loads fail.
  bool online() const;
  void setOffline(bool offline);
  double now() const;

  // --- The screen ----------------------------------------------------------------------------
  // The full-screen ad on screen, or null.
  const ShowingAd* showing() const { return current_ ? &current_->ad : nullptr; }
  // The close button. Before the end of the video it counts as a skip. Takes effect at the
  // next frame boundary.
  void close();

  // Puts an ad on screen at the next frame boundary: `opened` when it appears, `closed` with
  // how it ended (with Failed, and no `opened`, when it cannot be shown).
  struct Request {
    ShowingAd ad;
    std::function<void()> opened;
    std::function<void(ShowResult)> closed;
  };
  void present(Request request);

  void frame(float frameSeconds) override;

 private:
  void endShowing(ShowResult result);

  World& world_;
  AdConfig config_;
  std::unique_ptr<Vorta> vorta_;
  std::unique_ptr<MedioxAgent> mediox_;
  std::unique_ptr<Request> current_;
  std::vector<Request> waiting_;  // asked for this frame, opened at the next boundary
  bool closeAsked_ = false;
};

// The world's two networks (made on first use).
AdNetworks& networks(World& world);
Vorta& vorta(World& world);
MedioxAgent& mediox(World& world);

}  // namespace dm::adsdk
