/*
 * Accept writes the key that onCreate tests, so a later visit passes straight through; consent and
 * both keys are recorded before the scene change is asked for.
 */
#include "frontend/privacy_policy.h"

#include "ads/interstitial.h"
#include "engine/core/world.h"
#include "frontend/scene_names.h"
#include "progress/keys.h"

namespace dm {

void PrivacyPolicy::onCreate() {
  if (store().getInt(keys::kAccept) == 1) world().loadScene(scenes::kMainMenuPosition);
}

void PrivacyPolicy::Accept() {
  ads::recordPrivacyConsent(world());
  store().setInt(keys::kAccept, 1);
  store().setInt(keys::kPrivacy, 1);
  world().loadScene(scenes::kMainMenu);
}

void PrivacyPolicy::PrivacyPolicySite(const std::string& privacylink) { world().device().openUrl(privacylink); }

}  // namespace dm
