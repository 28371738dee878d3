/*
 * Drives the mission selection screen. On start it reads the progress from the store, hides the
 * lock images of the open missions and shows the cash. A tap on an open mission saves its number,
 * highlights it and brings up the continue button; the other buttons load a scene, ask for the
 * reward or handle the exit dialogue, which the back key toggles too.
 */
#include "frontend/level_selection.h"

#include "ads/interstitial.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/loading_manager.h"
#include "frontend/main_menus.h"
#include "frontend/scene_names.h"
#include "progress/keys.h"

namespace dm {

namespace {
constexpr std::string_view kBackControl = "Back";  // the device's back key (Escape on desktops)
}  // namespace

void Level_Selection::onStart() {
  ensureMenuMusic(world(), MM_Sound);
  unlockedLevel = store().getInt(keys::kUnlockedLevel);
  // unlockedLevel is the highest open index, itself included: 2 with 5 images hides locks 0 to 2,
  // while 7 is capped at 4. With no images, last is -1 and the loop does not run.
  const int last = std::min(unlockedLevel, static_cast<int>(UnlockImg.size()) - 1);
  if (unlockedLevel >= static_cast<int>(UnlockImg.size()))
    world().errorOnce("Level_Selection.UnlockImg", "Level_Selection: \"UnlockedLevel\" is " +
                                                       std::to_string(unlockedLevel) + " but UnlockImg has " +
                                                       std::to_string(UnlockImg.size()) + " entries; every one is opened");
  for (int i = 0; i <= last; ++i)
    if (SceneObject* lock = UnlockImg[static_cast<std::size_t>(i)].get()) lock->setActive(false);
  if (Text* t = Cash.get()) t->text = std::to_string(store().getInt(keys::kCash));
}

void Level_Selection::onFrame() {
  if (world().controls().pressedThisFrame(kBackControl)) Exit_Dialogue();
}

void Level_Selection::Level_Select(int levelNo) {
  // Uses the value read in onStart, so a level unlocked in the store later counts only once that
  // field is updated.
  if (levelNo > unlockedLevel) return;  // locked: ignored without a word
  if (levelNo < 0 || levelNo >= static_cast<int>(SelectedImg.size())) {
    world().log().warning("Level_Selection: no mission button " + std::to_string(levelNo) + "; nothing selected");
    return;
  }
  // Written only after both checks, so a refused tap leaves the saved choice and the highlight as
  // they were. The store commits it with the frame.
  store().setInt(keys::kSelectedLevel, levelNo);
  // Clearing all the highlights first leaves just the new one on, without having to remember the
  // previous choice.
  for (const ObjectRef& img : SelectedImg)
    if (SceneObject* o = img.get()) o->setActive(false);
  if (SceneObject* o = SelectedImg[static_cast<std::size_t>(levelNo)].get()) o->setActive(true);
  if (SceneObject* b = ContinueBtn.get()) b->setActive(true);
}

// Passes no level number along: the choice is held in the store under kSelectedLevel.
void Level_Selection::PlayGame() { loadThroughLoader(world(), scenes::kWeaponSelection); }
void Level_Selection::BackToMainMenu() { loadThroughLoader(world(), scenes::kMainMenu); }
void Level_Selection::Back2Main() { loadThroughLoader(world(), scenes::kMainMenu); }
void Level_Selection::Reward() { ads::rewardFromMissionSelection(world()); }
void Level_Selection::Exit_Dialogue() { toggleDialog(world(), ExitDialogue, check, "Level_Selection"); }
// Goes through the same toggle as the back key, so both share the state in check.
void Level_Selection::Exit_No() { Exit_Dialogue(); }
void Level_Selection::Exit_Yes() { world().device().requestQuit(); }

void Level_Selection::reflect(TypeBuilder<Level_Selection>& t) {
  t.field("UnlockImg", &Level_Selection::UnlockImg).field("SelectedImg", &Level_Selection::SelectedImg);
  t.field("MM_Sound", &Level_Selection::MM_Sound).field("ContinueBtn", &Level_Selection::ContinueBtn);
  t.field("ExitDialogue", &Level_Selection::ExitDialogue).field("unlockedLevel", &Level_Selection::unlockedLevel);
  t.field("Cash", &Level_Selection::Cash).field("check", &Level_Selection::check);
  t.op("Level_Select", &Level_Selection::Level_Select).op("PlayGame", &Level_Selection::PlayGame);
  t.op("BackToMainMenu", &Level_Selection::BackToMainMenu).op("Back2Main", &Level_Selection::Back2Main);
  t.op("Reward", &Level_Selection::Reward).op("Exit_Dialogue", &Level_Selection::Exit_Dialogue);
  t.op("Exit_No", &Level_Selection::Exit_No).op("Exit_Yes", &Level_Selection::Exit_Yes);
}

}  // namespace dm
