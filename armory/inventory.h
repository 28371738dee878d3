// Inventory: the armory. Browses the four categories (the rifle list in three groups: rifles,
// shotguns from 7, machine guns from 12), shows the weapon on show with its statistics (through
// GunDetails), price and ownership, buys a locked weapon with cash and equips an owned one for
// the coming missions. A purchase's writes are made in one handler and synced at once, so cash
// and ownership survive a power cut together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"
#include "engine/media/ui.h"
#include "progress/keys.h"

namespace dm {

class GunDetails;
struct SceneLoad;

class Inventory : public Component {
  DM_COMPONENT(Inventory)
 public:
  ObjectRef RiflesPack, MeleesPack, PistolsPack, GrenadesPack;
  std::vector<ObjectRef> Rifle, Melee, Pistol, Grenades;  // the models, in index order
  std::vector<ObjectRef> SelectedRifleImages, SelectedMeleeImages, SelectedPistolImages, SelectedGrenadeImages;
  std::vector<ObjectRef> GunScroller;  // the six thumbnail strips, one per shop button
  std::vector<int> RiflePrice, MeleePrice, PistolPrice, GrenadePrice;
  // The equipped-weapon pictures are name plates: a picture is the text the plate shows.
  std::vector<std::string> RifleSprite, MeleeSprite, PistolSprite, GrenadeSprite;
  Ref<Text> RifleImage, MeleeImage, PistolImage, GrenadeImage;
  ObjectRef BuyBtn, Lock, SelectWeaponBtn, SelectedImage, RateUnlockBtn;
  Ref<Text> PriceTxt;
  ObjectRef PopupObj;
  Ref<Text> Popup;
  ObjectRef NoCoins;
  Ref<Text> Cash, GrendateText;
  ObjectRef Loading, loadingcircle;
  Ref<GunDetails> gundetails;
  AudioClip purchasesuccessful;

  // Seconds the popup and the no-cash notice stay up after a press of buy.
  static constexpr float kPopupSeconds = 2.0f;
  // Where the engine's background load stands once the scene is loaded and waits to activate.
  static constexpr float kLoadedProgress = 0.9f;
  // Degrees the loading circle turns each frame.
  static constexpr float kCircleStep = 10.0f;

  void onStart() override;
  void onFrame() override;

  void RiflePack();
  void ShotgunPack();
  void MachineGunPack();
  void MeleePack();
  void PistolPack();
  void GrenadePacks();
  void NextWeapon(int weaponNum);
  void Buy();
  void GunSelection();
  void Play();
  void Back();

  static void reflect(TypeBuilder<Inventory>& t);

 private:
  using Category = keys::WeaponCategory;
  struct Shelf;
  Shelf shelf(Category category);
  void check(Category category);
  void pack(Category category, ObjectRef& panel, int strip, int first);
  void showPicture(Category category, int index);
  Routine popupTimer();
  Routine loadGamePlay();

  int current_[4] = {0, 0, 0, 0};  // the index on show, by category
  Category onShow_ = Category::Rifle;
  int Price = 0;
  int strip_ = 0;
  int cashShown_ = 0;
  bool cashWritten_ = false;
  std::shared_ptr<SceneLoad> load_;
};

}  // namespace dm
