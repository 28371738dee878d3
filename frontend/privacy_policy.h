// PrivacyPolicy: the consent screen. Accept records consent (to the video-ad network and in
// "accept" and "Privacy") and opens the main menu; once "accept" is on record the screen
// leaves at once for the main menu's build position.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace dm {

class PrivacyPolicy : public Component {
  DM_COMPONENT(PrivacyPolicy)
 public:
  void onCreate() override;

  void Accept();
  void PrivacyPolicySite(const std::string& privacylink);

  static void reflect(TypeBuilder<PrivacyPolicy>& t) {
    t.op("Accept", &PrivacyPolicy::Accept).op("PrivacyPolicySite", &PrivacyPolicy::PrivacyPolicySite);
  }
};

}  // namespace dm
