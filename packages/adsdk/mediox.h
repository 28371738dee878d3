// The Mediox mediation SDK, simulated: one agent through which the game validates the
// integration, initialises with its application key, loads, tests and shows interstitials,
// tests and shows rewarded videos, loads and destroys a banner, and subscribes to 34
// notifications. Every notification is delivered at a frame boundary on the main thread.
#pragma once

#include <string>
#include <string_view>

#include "packages/adsdk/ad_config.h"
#include "packages/adsdk/notification.h"

namespace dm::adsdk {

class AdNetworks;

// A rewarded placement's record: the reward's name and amount.
struct MedioxPlacement {
  std::string rewardName;
  int rewardAmount = 0;
};

struct MedioxError {
  int code = 0;
  std::string description;
};

enum class MedioxBannerSize { Banner };  // the standard 320 x 50 banner
enum class MedioxBannerPosition { Top, Bottom };

// The 34 notifications, in the order the game subscribes to them, each with what it carries.
#define DM_MEDIOX_NOTIFICATIONS(X)                   \
  X(RewardedVideoAdOpenedEvent, None)                \
  X(RewardedVideoAdClosedEvent, None)                \
  X(RewardedVideoAvailabilityChangedEvent, Available) \
  X(RewardedVideoAdStartedEvent, None)               \
  X(RewardedVideoAdEndedEvent, None)                 \
  X(RewardedVideoAdRewardedEvent, Placement)         \
  X(RewardedVideoAdShowFailedEvent, Error)           \
  X(RewardedVideoAdClickedEvent, Placement)          \
  X(RewardedVideoAdOpenedDemandOnlyEvent, Instance)  \
  X(RewardedVideoAdClosedDemandOnlyEvent, Instance)  \
  X(RewardedVideoAdLoadedDemandOnlyEvent, Instance)  \
  X(RewardedVideoAdRewardedDemandOnlyEvent, Instance) \
  X(RewardedVideoAdShowFailedDemandOnlyEvent, InstanceError) \
  X(RewardedVideoAdClickedDemandOnlyEvent, Instance) \
  X(RewardedVideoAdLoadFailedDemandOnlyEvent, InstanceError) \
  X(InterstitialAdReadyEvent, None)                  \
  X(InterstitialAdLoadFailedEvent, Error)            \
  X(InterstitialAdShowSucceededEvent, None)          \
  X(InterstitialAdShowFailedEvent, Error)            \
  X(InterstitialAdClickedEvent, None)                \
  X(InterstitialAdOpenedEvent, None)                 \
  X(InterstitialAdClosedEvent, None)                 \
  X(InterstitialAdReadyDemandOnlyEvent, Instance)    \
  X(InterstitialAdLoadFailedDemandOnlyEvent, InstanceError) \
  X(InterstitialAdShowFailedDemandOnlyEvent, InstanceError) \
  X(InterstitialAdClickedDemandOnlyEvent, Instance)  \
  X(InterstitialAdOpenedDemandOnlyEvent, Instance)   \
  X(InterstitialAdClosedDemandOnlyEvent, Instance)   \
  X(BannerAdLoadedEvent, None)                       \
  X(BannerAdLoadFailedEvent, Error)                  \
  X(BannerAdClickedEvent, None)                      \
  X(BannerAdScreenPresentedEvent, None)              \
  X(BannerAdScreenDismissedEvent, None)              \
  X(BannerAdLeftApplicationEvent, None)

using NoneNotification = Notification<>;
using AvailableNotification = Notification<bool>;
using PlacementNotification = Notification<const MedioxPlacement&>;
using ErrorNotification = Notification<const MedioxError&>;
using InstanceNotification = Notification<const std::string&>;
using InstanceErrorNotification = Notification<const std::string&, const MedioxError&>;

// What a notification carries, by kind.
enum class NotificationKind { None, Available, Placement, Error, Instance, InstanceError };

// Every value a notification can carry; each kind reads the ones it has.
struct NotificationValues {
  bool available = false;
  MedioxPlacement placement;
  MedioxError error;
  std::string instance;
};

struct MedioxEvents {
#define DM_MEDIOX_MEMBER(name, kind) kind##Notification on##name;
  DM_MEDIOX_NOTIFICATIONS(DM_MEDIOX_MEMBER)
#undef DM_MEDIOX_MEMBER

  // By name (the console's), for simulating any notification; false for an unknown name.
  static bool kindOf(std::string_view name, NotificationKind& kind);
  bool raise(std::string_view name, const NotificationValues& values) const;
};

class MedioxAgent {
 public:
  explicit MedioxAgent(AdNetworks& networks) : net_(networks) {}

  void validateIntegration();
  void init(const std::string& appKey);
  bool initialized() const { return initialized_; }

  void loadInterstitial();
  bool isInterstitialReady() const;
  void showInterstitial();

  bool isRewardedVideoAvailable() const;
  void showRewardedVideo();

  void loadBanner(MedioxBannerSize size, MedioxBannerPosition position);
  void destroyBanner();
  bool bannerShown() const { return banner_.shown; }

  MedioxEvents events;

  // The simulation: timers come due (called by AdNetworks at each frame boundary).
  void tick(double now);
  // A notification raised by hand (the console), delivered at the next frame boundary.
  void simulate(std::string name, NotificationValues values);

 private:
  // A load under way: answered at `due` (real seconds), then loaded or failed.
  struct Load {
    bool pending = false;
    bool loaded = false;
    double due = 0.0;
    double started = 0.0;
  };
  void startLoad(Load& load, const char* placement, double now);
  // Whether the load has been answered; raises nothing.
  enum class Answer { Waiting, Loaded, Failed };
  Answer answer(Load& load, const char* placement, double now, MedioxError& error);
  const Fill& fill(const char* placement) const;

  AdNetworks& net_;
  bool initialized_ = false;
  Load interstitial_;
  Load rewarded_;
  bool rewardedAvailable_ = false;  // as last announced
  struct Banner {
    Load load;
    bool shown = false;
  } banner_;
  struct Simulated {
    std::string name;
    NotificationValues values;
  };
  std::vector<Simulated> simulated_;
};

}  // namespace dm::adsdk
