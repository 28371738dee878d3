// Level_Selection: the mission selection screen. Opens the missions up to "UnlockedLevel",
// stores the picked one in "SelectedLevel", moves on through LoadingManager, asks the ad call
// site for the free-cash video, and opens its quit dialog on the back key too.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;

class Level_Selection : public Component {
  DM_COMPONENT(Level_Selection)
 public:
  std::vector<ObjectRef> UnlockImg;
  std::vector<ObjectRef> SelectedImg;
  std::string MM_Sound;
  ObjectRef ContinueBtn;
  ObjectRef ExitDialogue;
  Ref<Text> Cash;

  void onStart() override;
  void onFrame() override;

  void Level_Select(int levelNo);
  void PlayGame();
  void BackToMainMenu();
  void Back2Main();
  void Reward();
  void Exit_Dialogue();
  void Exit_No();
  void Exit_Yes();

  int unlocked() const { return unlockedLevel; }
  bool exitDialogOpen() const { return check; }

  static void reflect(TypeBuilder<Level_Selection>& t);

 private:
  int unlockedLevel = 0;
  bool check = false;
};

}  // namespace dm
