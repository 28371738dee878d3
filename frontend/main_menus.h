// MainMenus: the main menu's hub (cash, sound toggle, exit dialog, store links, the hidden
// free-cash taps), also carrying the weapon selection screen's two ways on. Moves on through
// LoadingManager; asks the ad call sites for the banner, and on the way into a mission for
// hiding it and an interstitial.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Image;
class Text;

class MainMenus : public Component {
  DM_COMPONENT(MainMenus)
 public:
  // Taps of the hidden button beyond this many pay out (the count starts again each visit).
  static constexpr int kFreeCoinsTaps = 12;
  static constexpr int kFreeCoinsCash = 1000000;

  ObjectRef ExitDialogue;
  Ref<Image> Sound_Btn;
  std::string Sound_On;   // pictures of the sound button
  std::string Sound_Off;
  std::string MM_Sound;   // the template of the background-music object
  Ref<Text> Cash;
  // The store pages: details (followed by the package identifier), the two developer
  // accounts and two other games. Set by the scene.
  std::string storeDetailsAddress;
  std::string developerPage;
  std::string otherGame1Page;
  std::string otherGame2Page;

  void onStart() override;
  void onFrame() override;

  void Play();
  void BackToLevelSelection();
  void GotoGameplay();
  void Inventory();
  void Endless();
  void Exit_Dialogue();
  void Exit_No();
  void Exit_Yes();
  void Sound();
  void FreeCoins();
  void Rate_Us();
  void MoreGames();
  void MoreGames_1Button();
  void MoreGames_2Button();
  void GameLink(const std::string& link);

  bool soundOn() const { return Sound_Check; }
  bool exitDialogOpen() const { return check; }

  static void reflect(TypeBuilder<MainMenus>& t);

 private:
  bool check = false;
  bool Sound_Check = true;
  int clicks = 0;
  // The figure on Cash, so the text is rebuilt only when the key changes.
  int shownCash_ = 0;
  bool cashShown_ = false;
};

// Spawns the background music from `templateName` unless an object tagged "sound" exists.
void ensureMenuMusic(World& world, const std::string& templateName);

// The quit dialog both menus share: shown when closed, hidden when open.
void toggleDialog(World& world, const ObjectRef& dialog, bool& open, const char* owner);

}  // namespace dm
