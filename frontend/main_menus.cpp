/*
 * Runs the main menu's buttons and cash figure. onStart lifts any audio pause, sets time running,
 * makes sure music exists and asks for the banner. onFrame polls the stored cash, so FreeCoins
 * only has to write the store for the figure to follow. Ways into other scenes go through
 * loadThroughLoader, except Inventory, which loads directly. ensureMenuMusic and toggleDialog hold
 * no state of their own, so another menu can call them.
 */
#include "frontend/main_menus.h"

#include "ads/interstitial.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "frontend/loading_manager.h"
#include "frontend/scene_names.h"
#include "progress/keys.h"

namespace dm {

namespace {
constexpr const char* kMusicTag = "sound";
}  // namespace

void ensureMenuMusic(World& world, const std::string& templateName) {
  // The tag is looked for before the template name, so music that is already there needs no
  // template and is not doubled. The spawned object must carry the tag itself for the next call to
  // find it.
  if (world.findWithTag(kMusicTag)) return;
  if (templateName.empty()) {
    world.errorOnce("menus.MM_Sound", "menus: MM_Sound is not set, so no background music plays");
    return;
  }
  world.spawn(templateName, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void toggleDialog(World& world, const ObjectRef& dialog, bool& open, const char* owner) {
  SceneObject* d = dialog.get();
  if (!d) {
    world.errorOnce(std::string(owner) + ".ExitDialogue",
                    std::string(owner) + ": ExitDialogue is not set; there is no quit dialog to show");
    return;
  }
  // The flag flips only once the dialog is found, so it can't read open with nothing on screen.
  open = !open;
  d->setActive(open);
}

void MainMenus::onStart() {
  world().audio().paused = false;
  ensureMenuMusic(world(), MM_Sound);
  world().time().setRunning(1.0f);
  ads::showMenuBanner(world());
}

void MainMenus::onFrame() {
  const int cash = store().getInt(keys::kCash);
  // cashShown_ forces the first write: a balance of 0 equals shownCash_'s starting value and would
  // otherwise never be drawn.
  if (cashShown_ && cash == shownCash_) return;
  shownCash_ = cash;
  cashShown_ = true;
  if (Text* t = Cash.get()) t->text = std::to_string(cash);
}

void MainMenus::Play() { loadThroughLoader(world(), scenes::kLevelSelection); }
void MainMenus::BackToLevelSelection() { loadThroughLoader(world(), scenes::kLevelSelection); }

void MainMenus::GotoGameplay() {
  // The change is asked for first, so an interstitial shows over the loading panel.
  loadThroughLoader(world(), scenes::kGamePlay);
  ads::leaveMenusForMission(world());
}

void MainMenus::Inventory() {
  // With no loader in between, leaveScene must be called here, as LoadScene does for the other
  // ways out.
  world().time().leaveScene();
  world().loadScene(scenes::kInventory);
}

void MainMenus::Endless() {
  loadThroughLoader(world(), scenes::kEndlessRun);
  ads::leaveMenusForRun(world());
}

void MainMenus::Exit_Dialogue() { toggleDialog(world(), ExitDialogue, check, "MainMenus"); }
// The same toggle as the opening button, so it closes only a dialog that is open.
void MainMenus::Exit_No() { Exit_Dialogue(); }
void MainMenus::Exit_Yes() { world().device().requestQuit(); }

void MainMenus::Sound() {
  Image* button = Sound_Btn.get();
  // Sound_Check is true while sound is on. Nothing is stored, and onStart unpauses audio again on
  // the next visit.
  if (Sound_Check) {
    world().audio().paused = true;
    if (button) button->sprite = Sound_Off;
    Sound_Check = false;
  } else {
    world().audio().paused = false;
    if (button) button->sprite = Sound_On;
    Sound_Check = true;
  }
}

void MainMenus::FreeCoins() {
  ++clicks;
  // Taps 1 to 12 do nothing; the 13th and each later one set the cash to 1000000, replacing the
  // balance rather than adding to it.
  if (clicks <= kFreeCoinsTaps) return;
  store().setInt(keys::kCash, kFreeCoinsCash);
  store().setInt(keys::kUnlockedLevel, keys::kLastMission);
}

void MainMenus::Rate_Us() { world().device().openUrl(storeDetailsAddress + world().device().packageId); }
void MainMenus::MoreGames() { world().device().openUrl(developerPage); }
void MainMenus::MoreGames_1Button() { world().device().openUrl(otherGame1Page); }
void MainMenus::MoreGames_2Button() { world().device().openUrl(otherGame2Page); }
void MainMenus::GameLink(const std::string& link) { world().device().openUrl(link); }

void MainMenus::reflect(TypeBuilder<MainMenus>& t) {
  t.field("ExitDialogue", &MainMenus::ExitDialogue).field("check", &MainMenus::check);
  t.field("Sound_Check", &MainMenus::Sound_Check).field("Sound_Btn", &MainMenus::Sound_Btn);
  t.field("Sound_On", &MainMenus::Sound_On).field("Sound_Off", &MainMenus::Sound_Off);
  t.field("MM_Sound", &MainMenus::MM_Sound).field("clicks", &MainMenus::clicks).field("Cash", &MainMenus::Cash);
  t.op("Play", &MainMenus::Play).op("BackToLevelSelection", &MainMenus::BackToLevelSelection);
  t.op("GotoGameplay", &MainMenus::GotoGameplay).op("Inventory", &MainMenus::Inventory);
  t.op("Endless", &MainMenus::Endless);
  t.op("Exit_Dialogue", &MainMenus::Exit_Dialogue).op("Exit_No", &MainMenus::Exit_No);
  t.op("Exit_Yes", &MainMenus::Exit_Yes).op("Sound", &MainMenus::Sound).op("FreeCoins", &MainMenus::FreeCoins);
  t.op("Rate_Us", &MainMenus::Rate_Us).op("MoreGames", &MainMenus::MoreGames);
  t.op("MoreGames_1Button", &MainMenus::MoreGames_1Button).op("MoreGames_2Button", &MainMenus::MoreGames_2Button);
  t.op("GameLink", &MainMenus::GameLink);
}

}  // namespace dm
