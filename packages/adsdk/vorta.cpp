/*
 * Runs two interfaces, the listener one and the placement-content one, over a single set of
 * placement slots. Starting either creates the slots, and a slot counts as available once its time
 * has passed, its fill is ready and the network is online. Both kinds of show meet in present,
 * which takes the slot out of use, hands a request to AdNetworks, and restarts the slot's timer on
 * closing. Each tick compares availability with what was last announced and tells the listeners of
 * new arrivals.
 */
#include "packages/adsdk/vorta.h"

#include <limits>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "packages/adsdk/ad_networks.h"

namespace dm::adsdk {

namespace {
// Later than any clock reading, so a slot holding it is not available; it doubles as the mark of a
// placement on screen.
constexpr double kNever = std::numeric_limits<double>::infinity();
}

void Vorta::addListener(Component& listener) {
  // Checking the type on entry is what lets notifyListeners dereference its own cast without a
  // test.
  if (!dynamic_cast<VortaListener*>(&listener)) {
    net_.world().log().error("Vorta: " + listener.type().name() + " is no listener; it hears nothing");
    return;
  }
  // A second registration is ignored, or the listener would hear everything twice.
  for (Handle h : listeners_)
    if (h == listener.handle()) return;
  listeners_.push_back(listener.handle());
}

void Vorta::initialize(const std::string& gameId, bool testMode) {
  if (initialized_) return;
  initialized_ = true;
  // Test mode adds up across the two interfaces: once either turned it on, starting the other with
  // false leaves it on.
  testMode_ = testMode_ || testMode;
  // A missing identifier only warns; loading starts all the same.
  if (gameId.empty()) net_.world().log().warning("Vorta: initialised without a game identifier; set it on the caller");
  startLoading(net_.now());
}

void Vorta::initializeContent(const std::string& gameId, bool testMode) {
  if (contentInitialized_) return;
  contentInitialized_ = true;
  testMode_ = testMode_ || testMode;
  if (gameId.empty()) net_.world().log().warning("Vorta: initialised without a game identifier; set it on the caller");
  startLoading(net_.now());
}

void Vorta::startLoading(double now) {
  // One SDK under both interfaces: the placements load once, whichever starts first.
  if (loading_) return;
  loading_ = true;
  // Each listed placement needs a configuration entry, as the lookup is dereferenced. Started at 5
  // with a delay of 2, a slot is ready from 7.
  for (const char* p : kVortaPlacements) slots_.push_back({p, now + net_.config().find(kVorta, p)->after, false});
}

// Null for an unknown name, and for every name until loading has started.
Vorta::Slot* Vorta::slot(std::string_view placementId) {
  for (Slot& s : slots_)
    if (s.name == placementId) return &s;
  return nullptr;
}

const Vorta::Slot* Vorta::slot(std::string_view placementId) const {
  return const_cast<Vorta*>(this)->slot(placementId);
}

// Says nothing about which interface was initialised; the two callers below add their own flag.
// After initializeContent alone, isReady stays false while isContentReady can be true.
bool Vorta::available(std::string_view placementId) const {
  const Slot* s = slot(placementId);
  const Fill* f = net_.config().find(kVorta, placementId);
  return s && f && f->ready && net_.online() && net_.now() >= s->readyAt;
}

bool Vorta::isReady(std::string_view placementId) const { return initialized_ && available(placementId); }

bool Vorta::isContentReady(std::string_view placementId) const { return contentInitialized_ && available(placementId); }

void Vorta::show(std::string_view placementId) {
  if (!initialized_) {
    net_.world().log().warning("Vorta: show(\"" + std::string(placementId) + "\") before initialise; nothing shown");
    return;
  }
  present(placementId, {}, true);
}

void Vorta::present(std::string_view placementId, FinishCallback onFinish, bool toListeners) {
  // The callbacks keep their own copy, since the viewed text may be gone by the time they run.
  const std::string p(placementId);
  AdNetworks::Request request;
  request.ad.network = kVorta;
  request.ad.placement = p;
  request.ad.rewarded = p == "rewardedVideo";
  request.ad.testMode = testMode_;
  if (const Fill* f = net_.config().find(kVorta, p)) {
    request.ad.length = f->length;
    request.ad.plan = f->result;
  }
  if (!available(p)) {
    net_.world().log().warning("Vorta: placement \"" + p + "\" is not ready; nothing shown");
    // An unready show is still presented, as a planned failure, so its caller is answered through
    // the closed callback.
    request.ad.plan = ShowResult::Failed;
  } else {
    slot(p)->readyAt = kNever;  // on screen now; the SDK loads the next one when it closes
  }
  // A content object's show is answered through its own callback only; the listeners hear
  // the placements shown through show().
  request.opened = [this, p, toListeners] {
    if (toListeners) notifyListeners([&p](VortaListener& l) { l.onVortaAdsDidStart(p); });
  };
  request.closed = [this, p, toListeners, onFinish = std::move(onFinish)](ShowResult result) {
    // Only a slot marked as on screen is rescheduled: closed at 30 with a delay of 4, it is ready
    // at 34. A failed show of a placement still loading keeps its original time.
    if (Slot* s = slot(p); s && s->readyAt == kNever) s->readyAt = net_.now() + net_.config().find(kVorta, p)->after;
    if (toListeners) {
      // A failure reaches listeners twice: first as an error message, then as a finish with the
      // Failed result.
      if (result == ShowResult::Failed)
        notifyListeners([&p](VortaListener& l) { l.onVortaAdsDidError("placement \"" + p + "\" could not be shown"); });
      notifyListeners([&p, result](VortaListener& l) { l.onVortaAdsDidFinish(p, result); });
    }
    if (onFinish) onFinish(result);
  };
  net_.present(std::move(request));
}

void Vorta::setMetaData(const MetaData& metaData) {
  // Records accumulate; a second one of the same category does not replace the first.
  metaData_.push_back(metaData);
  std::string entries;
  for (const auto& [k, v] : metaData.entries) entries += " " + k + " = " + v;
  net_.world().log().info("Vorta: settings record \"" + metaData.category + "\":" + entries);
}

void Vorta::bannerShow(std::string_view placementId) {
  // Readiness is tested only at this moment. The banner does not use up the slot, and it stays if
  // the placement later becomes unavailable.
  if (!isReady(placementId)) {
    net_.world().log().warning("Vorta: banner \"" + std::string(placementId) + "\" is not ready; nothing shown");
    return;
  }
  bannerPlacement_ = std::string(placementId);
}

void Vorta::bannerHide() { bannerPlacement_.clear(); }

bool Vorta::PlacementContent::isReady() const { return vorta_->isContentReady(placement_); }

void Vorta::PlacementContent::show(FinishCallback onFinish) const {
  // The callback is not called in this case.
  if (!isAd_) return;
  vorta_->present(placement_, std::move(onFinish), false);
}

Vorta::PlacementContent Vorta::getPlacementContent(std::string_view placementId) {
  // Whether it is an ad is settled here, so an object fetched before initializeContent stays a
  // non-ad afterwards.
  return PlacementContent(this, std::string(placementId), contentInitialized_ && slot(placementId) != nullptr);
}

void Vorta::notifyListeners(const std::function<void(VortaListener&)>& call) {
  // Indexing tolerates a listener being added during a call, which may move the vector's storage;
  // the newcomer hears this same notification.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (Component* c = HandleTable<Component>::instance().resolve(listeners_[i]))
      call(*dynamic_cast<VortaListener*>(c));
}

void Vorta::tick(double) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const bool ready = available(slots_[i].name);
    if (ready && !slots_[i].announced) {
      slots_[i].announced = true;
      const std::string p = slots_[i].name;
      if (initialized_) notifyListeners([&p](VortaListener& l) { l.onVortaAdsReady(p); });
    } else if (!ready) {
      // Re-arms the announcement, so a placement that reloads or comes back online is announced
      // again.
      slots_[i].announced = false;
    }
  }
}

}  // namespace dm::adsdk
