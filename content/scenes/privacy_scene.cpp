/*
 * Builds the consent screen: a panel with the notice on it and two buttons, whose clicks call the
 * PrivacyPolicy component by method name.
 */
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/privacy_policy.h"

namespace dm::content {

void buildPrivacyScene(World& w) {
  SceneObject& canvas = menu::screen(w, "BEFORE YOU WALK");
  // The buttons below bind to this component, so it has to exist before they are made.
  SceneObject& holder = w.create("PrivacyPolicy");
  auto& privacy = holder.add<PrivacyPolicy>();
  SceneObject& box = w.create("PrivacyBox", &canvas);
  ui::rect(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 360.0f});
  box.add<Image>().color = ui::kPanel;
  ui::text(w, "PrivacyText", box,
           "Dead Mile keeps your progress on this device and shows ads that pay for it. "
           "Accept to let the ad networks know you agree to the privacy terms.",
           {0.5f, 0.0f}, {0.0f, 110.0f}, {740.0f, 160.0f}, 26.0f);
  // The address is bound with the click and handed to PrivacyPolicySite. The two buttons' offsets
  // are 340 apart and each is 300 wide, which leaves a gap of 40.
  ui::button(w, "PrivacyPolicyButton", box, "PRIVACY POLICY", {0.5f, 1.0f}, {-170.0f, -70.0f}, {300.0f, ui::kThumb})
      .onClick.bind(privacy, "PrivacyPolicySite", std::string(kPrivacyPolicyAddress));
  ui::button(w, "AcceptButton", box, "ACCEPT", {0.5f, 1.0f}, {170.0f, -70.0f}, {300.0f, ui::kThumb})
      .onClick.bind(privacy, "Accept");
}

}  // namespace dm::content
