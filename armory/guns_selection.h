// Gunsselection: the weapon selection screen's browser over its seven guns (two pistols, then
// five rifles) with their prices and owned marks ("Gun" + n), a buy and a select button, and the
// stationary display of the equipped rifle and pistol. Only an owned gun is equipped; a bought
// one is equipped at once, and the purchase is synced with its cash.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/ui.h"

namespace dm {

class Gunsselection : public Component {
  DM_COMPONENT(Gunsselection)
 public:
  std::vector<ObjectRef> PlayerGuns;      // the browsable models, by gun index
  std::vector<ObjectRef> GunsStats;       // one statistics panel per gun
  std::vector<ObjectRef> StationaryGuns;  // 0, 1: pistols 0 and 1; 2 to 6: rifles 0 to 4
  std::vector<int> price;
  Ref<Text> PriceText;
  ObjectRef OwnedText;
  ObjectRef SelectButton;
  ObjectRef UnlockButton;
  ObjectRef warningPanel;

  void onStart() override;
  void onFrame() override;

  void Next();
  void Previous();
  void SelectGun();
  void UnlockGun();
  void HideAllGuns();

  int counter() const { return counter_; }

  static void reflect(TypeBuilder<Gunsselection>& t);

 private:
  void refreshDisplay();
  void step(int by);
  int priceOf(int gun);

  int counter_ = 0;
  int priceShown_ = -1;  // the price the label holds, so it is written only when it changes
};

}  // namespace dm
