/*
 * Plays the part of an ad network using configured fills and a clock. Loading only marks a record
 * as pending with a due time. Each tick asks which records have come due, moves them to loaded or
 * failed, and raises the matching event. Showing checks the loaded record together with the live
 * connection and fill, then hands AdNetworks a request whose opened and closed callbacks raise the
 * remaining events. Nothing loads until init has accepted a key.
 */
#include "packages/adsdk/mediox.h"

#include <algorithm>

#include "engine/core/world.h"
#include "packages/adsdk/ad_networks.h"

namespace dm::adsdk {

namespace {

// A server that has no ad, or cannot be reached, takes this long to say so: without it a
// request repeated after every failure would come back every frame.
constexpr double kFailedLoadSeconds = 1.0;

// The simulated SDK's own error records.
const MedioxError kOffline{520, "No internet connection"};
// This and the next record both answer a failed show: this one when no ad was available at the
// call, the next when one was but its playback failed.
const MedioxError kNothingLoaded{509, "No ads to show"};
const MedioxError kShowFailed{510, "The ad could not be played"};

// Overload resolution on the notification's type picks the values to pass on, so one macro body
// can raise all kinds. Values the kind does not carry are ignored.
void fire(const NoneNotification& n, const NotificationValues&) { n.raise(); }
void fire(const AvailableNotification& n, const NotificationValues& v) { n.raise(v.available); }
void fire(const PlacementNotification& n, const NotificationValues& v) { n.raise(v.placement); }
void fire(const ErrorNotification& n, const NotificationValues& v) { n.raise(v.error); }
void fire(const InstanceNotification& n, const NotificationValues& v) { n.raise(v.instance); }
void fire(const InstanceErrorNotification& n, const NotificationValues& v) { n.raise(v.instance, v.error); }

}  // namespace

// The list macro expands to one comparison per notification, against the name without its "on"
// prefix: "BannerAdClickedEvent" matches, "onBannerAdClickedEvent" does not. For an unknown name,
// kind keeps its old value.
bool MedioxEvents::kindOf(std::string_view name, NotificationKind& kind) {
#define DM_MEDIOX_KIND(n, k)         \
  if (name == #n) {                  \
    kind = NotificationKind::k;      \
    return true;                     \
  }
  DM_MEDIOX_NOTIFICATIONS(DM_MEDIOX_KIND)
#undef DM_MEDIOX_KIND
  return false;
}

// True means the name is known, not that anyone was subscribed to hear it.
bool MedioxEvents::raise(std::string_view name, const NotificationValues& values) const {
#define DM_MEDIOX_RAISE(n, k) \
  if (name == #n) {           \
    fire(on##n, values);      \
    return true;              \
  }
  DM_MEDIOX_NOTIFICATIONS(DM_MEDIOX_RAISE)
#undef DM_MEDIOX_RAISE
  return false;
}

// --- Set-up -----------------------------------------------------------------------------------

void MedioxAgent::validateIntegration() {
  net_.world().log().info("Mediox: integration validated: simulated SDK, no adapters to check");
}

void MedioxAgent::init(const std::string& appKey) {
  // A repeated call must stop here, or startLoad would discard a rewarded video already loaded or
  // on its way.
  if (initialized_) return;
  // An empty key leaves initialized_ false, so a later call with a real key still works.
  if (appKey.empty()) {
    net_.world().log().error("Mediox: init without an application key; the mediation network stays off. Set the key "
                             "on the ad manager");
    return;
  }
  initialized_ = true;
  // The SDK loads rewarded videos by itself.
  startLoad(rewarded_, kMedioxRewarded, net_.now());
}

// The lookup is dereferenced unchecked, so each placement used by this agent needs an entry in the
// configuration.
const Fill& MedioxAgent::fill(const char* placement) const { return *net_.config().find(kMediox, placement); }

// Overwrites whatever state the record had. The due time is fixed here: started at 10 with a delay
// of 2, it is 12, even if the configured delay changes later.
void MedioxAgent::startLoad(Load& load, const char* placement, double now) {
  load.pending = true;
  load.loaded = false;
  load.due = now + fill(placement).after;
  load.started = now;
}

// Reports each load's outcome once, because clearing pending makes later calls return Waiting. The
// connection and fill are read at the time of the call, not when the load began. The error is
// written only for Failed.
MedioxAgent::Answer MedioxAgent::answer(Load& load, const char* placement, double now, MedioxError& error) {
  if (!load.pending) return Answer::Waiting;
  const Fill& f = fill(placement);
  if (!net_.online() || f.loadErrorCode != 0) {
    // Failure waits for the later of the two times. Started at 10, a delay of 0.2 fails at 11,
    // while a delay of 3 fails at 13.
    if (now < std::max(load.due, load.started + kFailedLoadSeconds)) return Answer::Waiting;
    load.pending = false;
    // Being offline takes precedence over a configured load error.
    error = net_.online() ? MedioxError{f.loadErrorCode, f.loadErrorDescription} : kOffline;
    return Answer::Failed;
  }
  // No fill: the request stays open until the network has an ad.
  if (now < load.due || !f.ready) return Answer::Waiting;
  load.pending = false;
  load.loaded = true;
  return Answer::Loaded;
}

// --- Interstitials ----------------------------------------------------------------------------

void MedioxAgent::loadInterstitial() {
  if (!initialized_) {
    net_.world().log().warning("Mediox: loadInterstitial before init; nothing loads");
    return;
  }
  // A loaded ad blocks a new load even while it cannot be shown, for example offline.
  if (interstitial_.pending || interstitial_.loaded) return;  // one is on its way or waiting
  startLoad(interstitial_, kMedioxInterstitial, net_.now());
}

bool MedioxAgent::isInterstitialReady() const {
  // The loaded flag survives a lost connection, so the ad becomes ready again when the network is
  // back.
  return interstitial_.loaded && net_.online() && fill(kMedioxInterstitial).ready;
}

void MedioxAgent::showInterstitial() {
  AdNetworks::Request request;
  request.ad.network = kMediox;
  request.ad.placement = kMedioxInterstitial;
  request.ad.length = fill(kMedioxInterstitial).length;
  request.ad.plan = fill(kMedioxInterstitial).result;
  if (!isInterstitialReady()) {
    net_.world().log().warning("Mediox: showInterstitial with none ready; nothing shown");
    // The request is still presented, planned to fail, so the failure event comes from the same
    // closed callback as other outcomes.
    request.ad.plan = ShowResult::Failed;
  }
  // Must be read before loaded is cleared on the next line, since readiness depends on that flag.
  // The closed callback needs it to choose the error.
  const bool wasLoaded = isInterstitialReady();
  interstitial_.loaded = false;
  request.opened = [this] {
    events.onInterstitialAdOpenedEvent.raise();
    events.onInterstitialAdShowSucceededEvent.raise();
  };
  request.closed = [this, wasLoaded](ShowResult result) {
    if (result != ShowResult::Failed)
      events.onInterstitialAdClosedEvent.raise();
    else
      events.onInterstitialAdShowFailedEvent.raise(wasLoaded ? kShowFailed : kNothingLoaded);
  };
  net_.present(std::move(request));
}

// --- Rewarded videos --------------------------------------------------------------------------

bool MedioxAgent::isRewardedVideoAvailable() const {
  return rewarded_.loaded && net_.online() && fill(kMedioxRewarded).ready;
}

void MedioxAgent::showRewardedVideo() {
  AdNetworks::Request request;
  request.ad.network = kMediox;
  request.ad.placement = kMedioxRewarded;
  request.ad.rewarded = true;
  request.ad.length = fill(kMedioxRewarded).length;
  request.ad.plan = fill(kMedioxRewarded).result;
  const bool available = isRewardedVideoAvailable();
  // Unlike an interstitial, a video that is loaded but unavailable, say offline, is kept for a
  // later show.
  if (!available) {
    net_.world().log().warning("Mediox: showRewardedVideo with none available; nothing shown");
    request.ad.plan = ShowResult::Failed;
  } else {
    rewarded_.loaded = false;
  }
  request.opened = [this] {
    events.onRewardedVideoAdOpenedEvent.raise();
    events.onRewardedVideoAdStartedEvent.raise();
  };
  request.closed = [this, available](ShowResult result) {
    // A finished video raises ended, rewarded and then closed, so the reward arrives before the
    // closed event. A result that is neither Finished nor Failed raises closed alone. The reward
    // is read from the configuration at this moment.
    if (result == ShowResult::Finished) {
      const Fill& f = fill(kMedioxRewarded);
      events.onRewardedVideoAdEndedEvent.raise();
      events.onRewardedVideoAdRewardedEvent.raise(MedioxPlacement{f.rewardName, f.rewardAmount});
    }
    if (result == ShowResult::Failed)
      events.onRewardedVideoAdShowFailedEvent.raise(available ? kShowFailed : kNothingLoaded);
    else
      events.onRewardedVideoAdClosedEvent.raise();
    // Reloads only if this show used up an ad; otherwise it would restart a load in progress or
    // drop a loaded video.
    if (available) startLoad(rewarded_, kMedioxRewarded, net_.now());  // the next one
  };
  net_.present(std::move(request));
}

// --- Banner -----------------------------------------------------------------------------------

void MedioxAgent::loadBanner(MedioxBannerSize, MedioxBannerPosition) {
  if (!initialized_) {
    net_.world().log().warning("Mediox: loadBanner before init; nothing loads");
    return;
  }
  // A banner load is not refused while another is pending or shown: the timer restarts, and a
  // banner on screen stays until the new load is answered.
  startLoad(banner_.load, kMedioxBanner, net_.now());
}

void MedioxAgent::destroyBanner() {
  banner_.shown = false;
  // Cancels a load under way, which would otherwise show the banner when it came due.
  banner_.load.pending = false;
  banner_.load.loaded = false;
}

// --- The simulation ---------------------------------------------------------------------------

void MedioxAgent::simulate(std::string name, NotificationValues values) {
  // The name is not checked here; an unknown one is dropped without a message when tick raises it.
  simulated_.push_back({std::move(name), std::move(values)});
}

void MedioxAgent::tick(double now) {
  if (!simulated_.empty()) {
    std::vector<Simulated> due;
    // Handlers may call simulate. Swapping the queue out first keeps this loop valid and leaves
    // their additions for the next tick.
    due.swap(simulated_);
    for (const Simulated& s : due) events.raise(s.name, s.values);
  }
  MedioxError error;
  switch (answer(interstitial_, kMedioxInterstitial, now, error)) {
    case Answer::Loaded: events.onInterstitialAdReadyEvent.raise(); break;
    case Answer::Failed: events.onInterstitialAdLoadFailedEvent.raise(error); break;
    case Answer::Waiting: break;
  }
  // Rewarded videos: a failed load is tried again by the SDK itself.
  if (answer(rewarded_, kMedioxRewarded, now, error) == Answer::Failed) startLoad(rewarded_, kMedioxRewarded, now);
  // Compares with the last announced value, so one check covers loads, shows, connection changes
  // and fill changes. Nothing is announced before the first video becomes available.
  if (const bool available = isRewardedVideoAvailable(); available != rewardedAvailable_) {
    rewardedAvailable_ = available;
    events.onRewardedVideoAvailabilityChangedEvent.raise(available);
  }
  switch (answer(banner_.load, kMedioxBanner, now, error)) {
    case Answer::Loaded:
      banner_.shown = true;  // a loaded banner shows itself
      events.onBannerAdLoadedEvent.raise();
      break;
    case Answer::Failed:
      // A failed reload also takes down a banner that was already showing.
      banner_.shown = false;
      events.onBannerAdLoadFailedEvent.raise(error);
      break;
    case Answer::Waiting: break;
  }
}

}  // namespace dm::adsdk
