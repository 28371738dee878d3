// AdScreen: what the player sees of the two ad networks. A full-screen ad covers everything
// with a panel naming the network and placement, a countdown and a close button (before the
// end of a video, closing is a skip); while it shows, the game stands still and is silent, and
// it resumes where it was. A banner is a strip at the top of the screen. Reads the simulated
// networks every frame; kept for the whole run, so an ad asked for on the way to another
// scene stays up over it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;

class AdScreen : public Component {
  DM_COMPONENT(AdScreen)
 public:
  static inline Ref<AdScreen> instance;

  ObjectRef AdPanel;
  Ref<Text> AdPanelNetwork;
  Ref<Text> AdPanelPlacement;
  Ref<Text> AdPanelCountdown;
  ObjectRef AdBanner;
  Ref<Text> AdBannerText;

  void onCreate() override;
  void onFrame() override;

  // The close button.
  void Close();
  bool covering() const { return covering_; }

  static void reflect(TypeBuilder<AdScreen>& t);

 private:
  void cover();
  void uncover();
  void pauseGame();
  void resumeGame();
  void showBanner();

  bool covering_ = false;
  int secondsShown_ = -1;  // the countdown's text changes only when its number does
  bool audioPausedUnder_ = false;
  int bannerShown_ = -1;  // 0 none, 1 mediation, 2 Vorta; -1 not drawn yet
};

}  // namespace dm
