// AdCalls: three ad buttons over the ad manager, kept for the whole run. An interstitial that
// waits until Vorta has one ready, a free-cash rewarded video (the manager's, which pays), and
// a revive video that shows the noVideo panel for a moment when none is ready. Talks to Vorta
// through its placement-content interface; reports the waiting interstitial to
// FireBaseHandler. A later copy removes itself.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "packages/adsdk/ad_config.h"

namespace dm {

class AdCalls : public Component {
  DM_COMPONENT(AdCalls)
 public:
  static inline Ref<AdCalls> instance;

  std::string gameId;
  bool testMode = false;
  ObjectRef noVideo;  // the panel saying that no video is available

  // How often a waiting interstitial asks again, and how long the noVideo panel stays; both
  // in game seconds, so they stand still while the game is paused.
  static constexpr float kRetrySeconds = 0.25f;
  static constexpr float kNoVideoSeconds = 2.0f;

  void onStart() override;

  void VortaInterstitial();
  void RewardedVideo();
  void ReviveVideo();
  bool AdAvailability();

  static void reflect(TypeBuilder<AdCalls>& t);

 private:
  Routine ShowAdWhenReady();
  Routine inactive(float seconds);
  void reviveFinished(adsdk::ShowResult result);
};

}  // namespace dm
