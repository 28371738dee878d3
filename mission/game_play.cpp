/*
 * Runs one story mission from set-up to ending. onCreate settles the mission index and places the
 * player, onStart resets the kill counters and opens the objective panel, and StartGame sets
 * timecheck, which lets the mission clock and the pause controls work. Progress passes through the
 * store: kill and distance counters are read back from it for the HUD each frame and again when
 * CheckLevel judges the mission. An ending turns timecheck off, shows its dialog and holds game
 * time, and the operations that leave check the target scene first.
 */
#include "mission/game_play.h"

#include <cmath>
#include <cstdio>

#include "ads/fire_base_handler.h"
#include "ads/interstitial.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "frontend/scene_names.h"
#include "mission/mission_info_handler.h"
#include "mission/objectives.h"
#include "mission/play_pause.h"
#include "mission/text_number.h"
#include "mission/time_manager.h"
#include "progress/keys.h"

namespace dm {

namespace {

// The two skies a mission can get, picked at random when it starts.
constexpr std::string_view kDuskSky = "#E28F76";
// The camera background in onStart spells out both skies again as channel numbers, so a colour
// changed here must be changed there too, or fog and sky stop matching.
constexpr std::string_view kNightSky = "#302EDB";

using play::kEndingHold;

// Completing these missions (the 3rd, 5th, 10th and 15th) also asks the player for a rating.
constexpr int kRateUsMissions[] = {2, 4, 9, 14};

// Gives 0 to 15 for a hex digit in either case and -1 for anything else; 'E' gives 69 - 65 + 10 =
// 14.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hit-zone kills and blast kills together, as the HUD shows them and the judgement counts
// them; stored counters near the int limit stop there instead of wrapping negative.
int allKills(const Store& s) {
  // The sums are nested so that each addition is capped by itself. With 10 hit-zone, 2 barrel and
  // 1 grenade kills the result is 13.
  return keys::saturatingSum(keys::saturatingSum(s.getInt(keys::kTotalKilledZombies), s.getInt(keys::kKilledByBarrel)),
                             s.getInt(keys::kKilledByGrenade));
}

}  // namespace

// Returns false on a wrong length, a missing # or a bad digit, and writes out only on success, so
// the caller's colour survives a failed parse.
bool parseHtmlColour(std::string_view text, glm::vec4& out) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  // Alpha starts at 1, so the six-digit form comes out opaque; only the eight-digit form
  // overwrites it.
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters give three rounds and nine give four, so the index never passes the fourth
  // channel.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]);
    const int lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte, scaled to 0 to 1: "E2" is 14 * 16 + 2 = 226, and 226 / 255 is
    // about 0.886.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

template <class T>
T* GamePlay::entry(std::vector<T>& list, const char* field) {
  // The pointer leads into the scene's own list, so it holds only until that list is resized;
  // callers here use it at once.
  if (SelectedLevels >= 0 && static_cast<std::size_t>(SelectedLevels) < list.size()) return &list[SelectedLevels];
  world().errorOnce(std::string("GamePlay.") + field,
                    std::string("GamePlay: ") + field + " has no entry for mission index " +
                        std::to_string(SelectedLevels) + "; give the scene one entry per mission");
  return nullptr;
}

// The field name is also the log key, so a dialog missing from the scene is reported once however
// often it is asked for.
void GamePlay::show(const ObjectRef& object, bool shown, const char* field) {
  if (SceneObject* o = object.get()) {
    o->setActive(shown);
    return;
  }
  world().errorOnce(std::string("GamePlay.") + field,
                    std::string("GamePlay: ") + field + " is not set in the scene; nothing to show");
}

// --- Set-up and start -------------------------------------------------------------------------

void GamePlay::onCreate() {
  instance = this;
  // Losses of focus from before this scene are taken as already answered; only a later change in
  // the count can open the pause.
  focusLossesSeen_ = world().device().focusLosses();
  const int stored = store().getInt(keys::kSelectedLevel);
  // Only the member is corrected; the store keeps the odd value. Code here must index by
  // SelectedLevels, not by the stored number.
  SelectedLevels = keys::playableMission(stored);
  if (SelectedLevels != stored) {
    world().log().error("GamePlay: \"SelectedLevel\" holds " + std::to_string(stored) +
                        ", which is no mission; playing mission index " + std::to_string(SelectedLevels));
  }
  MissionIsCompleted = false;

  // This belongs in onCreate, because MissionStartPoint reads SelectedLevels and PlayerPos in its
  // own onCreate and is built after this component.
  if (ObjectRef* start = entry(PlayerPos, "PlayerPos")) {
    SceneObject* player = Player.get();
    SceneObject* point = start->get();
    if (player && point) player->setPositionAndRotation(point->position(), point->rotation());
  }
  // The goals on the HUD come from the scene's lists, while CheckLevel judges by
  // mission::objectiveFor. A changed rule needs both edited.
  if (int* kills = entry(totalZombies, "totalZombies")) showNumber(TotalZombiesTxt.get(), *kills);
  if (int* metres = entry(requiredDistance, "requiredDistance")) showNumber(RequiredDistanceTxt.get(), *metres);
}

void GamePlay::onStart() {
  // Restart and MainMenu can be pressed from the pause dialog and do not lift the sound's pause
  // themselves, so a new mission clears it here.
  world().audio().paused = false;

  const bool night = random().range(0, 2) == 1;
  bConverted = parseHtmlColour(night ? kNightSky : kDuskSky, newCol);
  if (SceneObject* camObject = Camera.get()) {
    if (auto* cam = camObject->get<::dm::Camera>()) {
      cam->backgroundColor = night ? glm::vec4(48.0f / 255.0f, 46.0f / 255.0f, 219.0f / 255.0f, 1.0f)
                                   : glm::vec4(226.0f / 255.0f, 143.0f / 255.0f, 118.0f / 255.0f, 1.0f);
    }
  }
  // If the text did not parse, the scene keeps the fog colour it had.
  if (bConverted) world().render().fogColor = newCol;

  // These counters live in the store and outlast the scene, so without the reset a restarted
  // mission would begin with the kills of the last attempt.
  store().setInt(keys::kTotalKilledZombies, 0);
  store().setInt(keys::kKilledByGrenade, 0);
  store().setInt(keys::kKilledByBarrel, 0);
  showNumber(Cash.get(), keys::readInRange(world(), keys::kCash, keys::kCashRange));
  show(ObjectiveDG, true, "ObjectiveDG");
  audios = object().get<AudioSource>();

  // MissionClock copies totaltime when timecheck goes on, so the limit has to be in place before
  // StartGame. Without an entry the field keeps the value it already had.
  if (LevelDetails* details = entry(levelDetails, "levelDetails")) totaltime = details->LevelTime;
  // All panels are hidden first, whatever the scene left active, so that just the current
  // mission's panel shows. Empty slots are skipped without a log.
  for (const ObjectRef& panel : Objectives)
    if (SceneObject* o = panel.get()) o->setActive(false);
  if (ObjectRef* panel = entry(Objectives, "Objectives")) show(*panel, true, "Objectives");
}

void GamePlay::onFrame() {
  // A player who leaves the window mid-mission comes back to the pause dialog, not to a fight
  // already under way; the back key (Escape, the phone's back button) toggles the pause. On the
  // objective panel and behind an ending dialog (timecheck off) neither does anything.
  play::answerPauseControls(*this, timecheck, PauseDG, focusLossesSeen_);
  const Store& s = store();
  // The two kill texts differ on purpose of content: with 10 hit-zone and 3 blast kills,
  // ZombieCounter shows 13 and TotalKilledZombies shows 10.
  const int kills = s.getInt(keys::kTotalKilledZombies);
  showNumber(ZombieCounter.get(), allKills(s));
  showNumber(TotalKilledZombies.get(), kills);
  showNumber(DistanceCoveredTxt.get(), s.getInt(keys::kDistanceCovered));
}

// --- Flow -------------------------------------------------------------------------------------

void GamePlay::StartGame() {
  show(ObjectiveDG, false, "ObjectiveDG");
  if (TimeManager* idle = TimeManager::instance.get())
    idle->StartTimer = true;
  else
    world().errorOnce("GamePlay.TimeManager", "GamePlay: no TimeManager in the scene; the idle prompt stays off");
  world().time().setRunning(1.0f);
  // This flag starts MissionClock's countdown and lets answerPauseControls act; until now both
  // were idle behind the objective panel.
  timecheck = true;
  if (ObjectRef* root = entry(Levels, "Levels")) show(*root, true, "Levels");
}

void GamePlay::Pause() {
  play::holdForPause(*this);
  // The dialog's active state is also what the back key goes by: while it shows, the next press
  // calls Resume instead of Pause.
  show(PauseDG, true, "PauseDG");
}

void GamePlay::Resume() {
  // Lifts the dialog's own hold only: behind an ending, or under an ad, time stays stopped.
  play::releasePause(*this);
  show(PauseDG, false, "PauseDG");
}

// Thawing time before a load that cannot happen would run the mission on behind the dialog.
bool GamePlay::canLeaveFor(std::string_view scene) { return play::canLeaveFor(*this, scene, "GamePlay"); }

// The stored mission is left alone, so the reloaded scene sets up the same one again.
void GamePlay::Restart() {
  if (!canLeaveFor(scenes::kGamePlay)) return;
  world().time().leaveScene();
  world().loadScene(scenes::kGamePlay);
}

void GamePlay::MainMenu() {
  if (!canLeaveFor(scenes::kMainMenu)) return;
  world().time().leaveScene();
  world().loadScene(scenes::kMainMenu);
}

void GamePlay::Next_Level() {
  if (SelectedLevels >= keys::kLastMission) {
    // There is no mission after the last one; its dialogs offer none, but a stray press must
    // not select a mission that cannot be set up.
    world().log().warning("GamePlay: Next_Level after the last mission does nothing; offer MainMenu instead");
    return;
  }
  if (!canLeaveFor(scenes::kGamePlay)) return;
  world().time().leaveScene();
  // Written only after the scene check, so a refused load leaves the selection as it was, and
  // before the load, because the next onCreate reads the mission from the store.
  store().setInt(keys::kSelectedLevel, SelectedLevels + 1);
  world().loadScene(scenes::kGamePlay);
  ads::requestInterstitial(world());
}

void GamePlay::RateUs() {
  if (storePageAddress.empty()) {
    world().errorOnce("GamePlay.storePageAddress", "GamePlay: storePageAddress is not set; RateUs opens nothing");
    return;
  }
  // The two parts are joined with nothing between them, so the address must end exactly where the
  // package identifier begins.
  world().device().openUrl(storePageAddress + world().device().packageId);
}

void GamePlay::GameLinks(const std::string& gamelink) { world().device().openUrl(gamelink); }

// CheckLevel is named by text, so it must stay registered under that name in reflect. Counters are
// read when it runs, so kills made during the delay still count.
void GamePlay::DelayLevelComplete(float delaytime) { invoke("CheckLevel", delaytime); }

// --- Endings ----------------------------------------------------------------------------------

void GamePlay::stopIdlePrompt() {
  if (TimeManager* idle = TimeManager::instance.get()) {
    idle->StartTimer = false;
    // Clearing StartTimer does not touch a picture already on screen, so it is hidden separately.
    if (SceneObject* go = idle->GoImage.get()) go->setActive(false);
  }
}

void GamePlay::playOnce(const AudioClip& clip) {
  if (AudioSource* source = audios.get())
    source->playOneShot(clip);
  else
    world().errorOnce("GamePlay.audios", "GamePlay: no AudioSource on the controller's object; endings are silent");
}

// Analytics are optional: without a handler the ending goes on and nothing is logged. The same
// holds for reportFail.
void GamePlay::reportComplete() {
  if (FireBaseHandler* hooks = FireBaseHandler::Analytics.get()) hooks->EventComplete(SelectedLevels);
}

void GamePlay::reportFail() {
  if (FireBaseHandler* hooks = FireBaseHandler::Analytics.get()) hooks->EventFail(SelectedLevels);
}

void GamePlay::LevelCompleted() {
  // Stops the mission clock and the pause controls, so neither can act on a mission that has
  // ended.
  timecheck = false;
  stopIdlePrompt();
  const int m = SelectedLevels;
  const int u = keys::readInRange(world(), keys::kUnlockedLevel, keys::kUnlockedLevelRange);
  // With the last mission already unlocked there is nothing further to open, so the unlock is not
  // written; finishing that last mission also shows GameCompleteDG.
  if (u > keys::kLastMission - 1) {
    show(LevelCompleteDG, true, "LevelCompleteDG");
    if (m == u) show(GameCompleteDG, true, "GameCompleteDG");
  } else {
    // Only finishing the newest unlocked mission opens another. With index 3 unlocked, completing
    // 3 stores 4, while replaying 1 leaves 3.
    if (m == u) store().setInt(keys::kUnlockedLevel, u + 1);
    show(LevelCompleteDG, true, "LevelCompleteDG");
  }
  // The stars, the bonus and the unlock are a milestone: make them survive a power cut now,
  // not with the next frame's commit.
  store().sync();
  for (int rate : kRateUsMissions)
    if (m == rate) show(RateUsDG, true, "RateUsDG");
  playOnce(levelcompleteSound);
  ads::requestInterstitial(world());
  world().time().hold(kEndingHold, this);
  reportComplete();
}

// The shared path of the three failures that have their own dialog. It writes nothing to the
// store, so unlocks, stars and cash stay as they were.
void GamePlay::failWith(const ObjectRef& dialog, const char* field) {
  stopIdlePrompt();
  show(dialog, true, field);
  playOnce(levelFailSound);
  timecheck = false;
  world().time().hold(kEndingHold, this);
  ads::requestInterstitial(world());
  reportFail();
}

void GamePlay::LevelFailed() { failWith(LevelFailedDG, "LevelFailedDG"); }
void GamePlay::LevelFailed_Distance() { failWith(LevelFailedDistance, "LevelFailedDistance"); }
void GamePlay::LevelFailed_Died() {
  // The player's death event comes again with every blow taken after death: the ending (its
  // sound, its interstitial, its analytics event) is played once.
  if (const SceneObject* shown = LevelFailedDied.get(); shown && shown->activeSelf()) return;
  failWith(LevelFailedDied, "LevelFailedDied");
}

void GamePlay::Time_Over() {
  // MissionClock calls this when it reaches zero. If timecheck stayed on, its next frame would
  // load the full limit and count down again; with it off, the display stays at 00 : 00.
  timecheck = false;
  show(TimeOverDG, true, "TimeOverDG");
  world().time().hold(kEndingHold, this);
  playOnce(levelFailSound);
  ads::requestInterstitial(world());
  reportFail();
}

void GamePlay::UpdateTimer(float secs) {
  // Clamped so every input has a text: a negative (or not-a-number) time shows 00 : 00, and
  // anything past 99 h 59 m 59 s shows that.
  showClock(timer.get(), static_cast<double>(secs), kLongestClockSeconds);
}

// --- Judgement --------------------------------------------------------------------------------

void GamePlay::CheckLevel() {
  Store& s = store();
  // Blast kills are folded into the stored total before it is compared, so 8 hit-zone and 4 barrel
  // kills meet a goal of 12.
  s.setInt(keys::kTotalKilledZombies, allKills(s));
  const int m = SelectedLevels;
  const mission::Objective* rule = mission::objectiveFor(m);
  if (!rule) return;

  // Kills are judged before distance, and the first miss decides the ending. Index 3 needs 12
  // kills and 100 metres: 11 kills at 90 metres ends in LevelFailed, not LevelFailed_Distance.
  if (s.getInt(keys::kTotalKilledZombies) < rule->kills) {
    LevelFailed();
    return;
  }
  if (rule->hasDistance() && s.getInt(keys::kDistanceCovered) < rule->distance) {
    LevelFailed_Distance();
    return;
  }

  const std::string starsKey = keys::stars2Level(m);
  // Shared by both three-star paths. The star is shown even when there is no MissionInfoHandler to
  // give the amount.
  auto payBonus = [&] {
    show(SideMissionStar, true, "SideMissionStar");
    if (MissionInfoHandler* info = MissionInfoHandler::instance.get())
      keys::addInRange(world(), keys::kCash, info->BonusReward, keys::kCashRange);
    else
      world().errorOnce("GamePlay.MissionInfoHandler",
                        "GamePlay: no MissionInfoHandler in the scene; the three-star bonus pays nothing");
  };
  // Without a side mission, meeting the main goals is worth three stars and the bonus at once.
  if (!rule->hasSideMission()) {
    s.setInt(starsKey, 3);
    payBonus();
    LevelCompleted();
    return;
  }
  // Two stars are the base for the main goals, raised to three by the side mission. Index 5 asks
  // for 5 revolver kills: with 4 the mission still completes, but pays no bonus.
  s.setInt(starsKey, 2);
  if (s.getInt(rule->sideCounter) >= rule->sideThreshold) {
    payBonus();
    s.setInt(starsKey, 3);
  } else {
    world().log().error("Side Mission Not Completed");
  }
  // Comes last because LevelCompleted syncs the store, which must already hold the stars and the
  // bonus.
  LevelCompleted();
}

void GamePlay::CheckDistance() {
  if (MissionIsCompleted) return;
  const mission::Objective* rule = mission::objectiveFor(SelectedLevels);
  // Only missions that have a distance objective are checked, against their own distance.
  if (!rule || !rule->hasDistance()) return;
  // Exactly the required distance is enough. The verdict is still CheckLevel's, 1.5 seconds later,
  // and it tests the kills as well.
  if (store().getInt(keys::kDistanceCovered) >= rule->distance) DelayLevelComplete(1.5f);
  MissionIsCompleted = true;
}

void GamePlay::reflect(TypeBuilder<GamePlay>& t) {
  // The colour and the two clips are no kind a field holds; the console leaves them be.
  t.field("totalZombies", &GamePlay::totalZombies);
  t.field("requiredDistance", &GamePlay::requiredDistance);
  t.field("TotalKilledZombies", &GamePlay::TotalKilledZombies);
  t.field("TotalZombiesTxt", &GamePlay::TotalZombiesTxt);
  t.field("DistanceCoveredTxt", &GamePlay::DistanceCoveredTxt);
  t.field("RequiredDistanceTxt", &GamePlay::RequiredDistanceTxt);
  t.field("bConverted", &GamePlay::bConverted);
  t.field("Camera", &GamePlay::Camera);
  t.field("bloodTexture", &GamePlay::bloodTexture);
  t.field("ZombieCounter", &GamePlay::ZombieCounter);
  t.field("SideMissionStar", &GamePlay::SideMissionStar);
  // The list holds structs, so the member to expose, LevelTime, is named along with it.
  t.field("levelDetails", &GamePlay::levelDetails, "LevelTime", &LevelDetails::LevelTime);
  t.field("Levels", &GamePlay::Levels);
  t.field("Objectives", &GamePlay::Objectives);
  t.field("MissionIsCompleted", &GamePlay::MissionIsCompleted);
  t.field("PlayerPos", &GamePlay::PlayerPos);
  t.field("SelectedLevels", &GamePlay::SelectedLevels);
  t.field("Player", &GamePlay::Player);
  t.field("timer", &GamePlay::timer);
  t.field("ZombiesKilled", &GamePlay::ZombiesKilled);
  t.field("Cash", &GamePlay::Cash);
  t.field("LevelCompleteDG", &GamePlay::LevelCompleteDG);
  t.field("GameCompleteDG", &GamePlay::GameCompleteDG);
  t.field("PauseDG", &GamePlay::PauseDG);
  t.field("TimeOverDG", &GamePlay::TimeOverDG);
  t.field("ObjectiveDG", &GamePlay::ObjectiveDG);
  t.field("LevelFailedDG", &GamePlay::LevelFailedDG);
  t.field("LevelFailedDistance", &GamePlay::LevelFailedDistance);
  t.field("LevelFailedDied", &GamePlay::LevelFailedDied);
  t.field("RateUsDG", &GamePlay::RateUsDG);
  t.field("totaltime", &GamePlay::totaltime);
  t.field("timecheck", &GamePlay::timecheck);
  t.field("audios", &GamePlay::audios);
  t.field("storePageAddress", &GamePlay::storePageAddress);
  // Buttons and scene events find these operations by their text names, so renaming one here
  // breaks its bindings even though the code still builds.
  t.op("StartGame", &GamePlay::StartGame);
  t.op("Pause", &GamePlay::Pause);
  t.op("Resume", &GamePlay::Resume);
  t.op("Restart", &GamePlay::Restart);
  t.op("MainMenu", &GamePlay::MainMenu);
  t.op("Next_Level", &GamePlay::Next_Level);
  t.op("RateUs", &GamePlay::RateUs);
  t.op("GameLinks", &GamePlay::GameLinks);
  t.op("DelayLevelComplete", &GamePlay::DelayLevelComplete);
  t.op("LevelCompleted", &GamePlay::LevelCompleted);
  t.op("LevelFailed", &GamePlay::LevelFailed);
  t.op("LevelFailed_Distance", &GamePlay::LevelFailed_Distance);
  t.op("LevelFailed_Died", &GamePlay::LevelFailed_Died);
  t.op("Time_Over", &GamePlay::Time_Over);
  t.op("UpdateTimer", &GamePlay::UpdateTimer);
  t.op("CheckLevel", &GamePlay::CheckLevel);
  t.op("CheckDistance", &GamePlay::CheckDistance);
}

}  // namespace dm
