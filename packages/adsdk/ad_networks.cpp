/*
 * Drives the shared ad screen from frame(), in a fixed order: the current ad is advanced and
 * perhaps ended, then waiting requests are opened or refused, then both networks tick with one
 * common time. present() and close() merely record what was asked, so their effects and callbacks
 * come from frame().
 */
#include "packages/adsdk/ad_networks.h"

#include "engine/core/world.h"

namespace dm::adsdk {

// Both networks are constructed before ads.toml is read, so in their constructors config() still
// holds the defaults.
AdNetworks::AdNetworks(World& world)
    : world_(world), vorta_(std::make_unique<Vorta>(*this)), mediox_(std::make_unique<MedioxAgent>(*this)) {
  const std::filesystem::path& dataDir = world.options().dataDir;
  if (!dataDir.empty()) {
    const std::filesystem::path file = dataDir / "ads.toml";
    config_ = loadAdConfig(file, world.log());
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) world.log().info("ads: simulated fill from " + file.string());
  }
  // Applied only when offline is set; otherwise the device's own reachability is left as it was.
  if (config_.offline) setOffline(true);
}

AdNetworks::~AdNetworks() = default;

bool AdNetworks::online() const { return world_.device().internetReachable; }

void AdNetworks::setOffline(bool offline) {
  config_.offline = offline;
  world_.device().internetReachable = !offline;
}

double AdNetworks::now() const { return world_.clock().realTime; }

void AdNetworks::close() {
  // Ignored when no ad is showing, so an early request cannot close an ad that opens later.
  if (current_) closeAsked_ = true;
}

void AdNetworks::present(Request request) { waiting_.push_back(std::move(request)); }

void AdNetworks::endShowing(ShowResult result) {
  // The screen is freed before the callback runs, so inside it showing() is null. An ad it
  // presents can open in this same frame, as the waiting list is handled afterwards.
  std::unique_ptr<Request> ended = std::move(current_);
  if (ended->closed) ended->closed(result);
}

void AdNetworks::frame(float) {
  // The ad on screen counts down in real time: the game under it stands still.
  if (current_) {
    ShowingAd& ad = current_->ad;
    // (An ad opens after this, so the frame it opens in does not count.)
    ad.elapsed = std::min(ad.length, ad.elapsed + world_.clock().realFrameTime);
    // Frame times summed in floats fall a hair short of whole seconds; that hair is the end.
    constexpr float kEndSlack = 1e-4f;
    // A 5-second ad planned as skipped ends at 2.5 seconds; a close request this late counts as
    // finished.
    const bool atEnd = ad.elapsed + kEndSlack >= ad.length;
    if (closeAsked_)
      endShowing(atEnd ? ShowResult::Finished : ShowResult::Skipped);
    else if (ad.plan == ShowResult::Finished && atEnd)
      endShowing(ShowResult::Finished);
    else if (ad.plan == ShowResult::Skipped && ad.elapsed >= ad.length * 0.5f)  // the viewer gives up halfway
      endShowing(ShowResult::Skipped);
  }
  closeAsked_ = false;

  if (!waiting_.empty()) {
    std::vector<Request> asked;
    // Swapped out so that callbacks calling present() do not alter the list being walked; their
    // requests wait for the next frame.
    asked.swap(waiting_);
    for (Request& r : asked) {
      if (current_) {
        world_.log().warning("ads: " + current_->ad.network + " \"" + current_->ad.placement +
                             "\" is already on screen; " + r.ad.network + " \"" + r.ad.placement + "\" is not shown");
        if (r.closed) r.closed(ShowResult::Failed);
        continue;
      }
      if (r.ad.plan == ShowResult::Failed) {
        if (r.closed) r.closed(ShowResult::Failed);
        continue;
      }
      current_ = std::make_unique<Request>(std::move(r));
      if (current_->opened) current_->opened();
    }
  }

  const double t = now();
  vorta_->tick(t);
  mediox_->tick(t);
}

AdNetworks& networks(World& world) { return world.subsystem<AdNetworks>(); }
Vorta& vorta(World& world) { return networks(world).vorta(); }
MedioxAgent& mediox(World& world) { return networks(world).mediox(); }

}  // namespace dm::adsdk
