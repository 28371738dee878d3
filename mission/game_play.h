// GamePlay: runs one story mission. Sets it up from "SelectedLevel", starts it from the
// objective panel, keeps the HUD counters current, judges it (CheckLevel) and closes it with
// one of five endings. Calls TimeManager (StartTimer, GoImage), the interstitial call site and
// FireBaseHandler (EventComplete, EventFail); answers its operations, bound to buttons and
// scene events by name. Its pause dialog and its endings hold game time ("pause", "ending").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/media/audio_clip.h"

namespace dm {

class Text;
class AudioSource;

// The longest time the mission clock can show, seconds (99 h 59 m 59 s); longer limits are
// refused by the mission table and longer times are shown as this.
inline constexpr double kLongestClockSeconds = 359999.0;

// One mission's entry in the controller's per-mission list.
struct LevelDetails {
  float LevelTime = 0.0f;  // the mission's time limit, seconds
};

class GamePlay : public Component {
  DM_COMPONENT(GamePlay)
 public:
  static inline Ref<GamePlay> instance;

  std::vector<int> totalZombies;      // per mission: the kill count on TotalZombiesTxt
  std::vector<int> requiredDistance;  // per mission: the metres on RequiredDistanceTxt
  Ref<Text> TotalKilledZombies;
  Ref<Text> TotalZombiesTxt;
  Ref<Text> DistanceCoveredTxt;
  Ref<Text> RequiredDistanceTxt;
  glm::vec4 newCol{1.0f};
  bool bConverted = false;
  ObjectRef Camera;
  ObjectRef bloodTexture;  // shown by the player's zombie-strike handling, never by us
  Ref<Text> ZombieCounter;
  ObjectRef SideMissionStar;
  std::vector<LevelDetails> levelDetails;
  std::vector<ObjectRef> Levels;
  std::vector<ObjectRef> Objectives;
  bool MissionIsCompleted = false;
  std::vector<ObjectRef> PlayerPos;
  int SelectedLevels = 0;
  ObjectRef Player;
  Ref<Text> timer;
  Ref<Text> ZombiesKilled;  // written by the spawner
  Ref<Text> Cash;
  ObjectRef LevelCompleteDG;
  ObjectRef GameCompleteDG;
  ObjectRef PauseDG;
  ObjectRef TimeOverDG;
  ObjectRef ObjectiveDG;
  ObjectRef LevelFailedDG;
  ObjectRef LevelFailedDistance;
  ObjectRef LevelFailedDied;
  ObjectRef RateUsDG;
  float totaltime = 0.0f;
  bool timecheck = false;
  Ref<AudioSource> audios;
  AudioClip levelFailSound;
  AudioClip levelcompleteSound;
  // The store page RateUs opens: this address with the application's package identifier
  // appended. Set by the scene.
  std::string storePageAddress;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void StartGame();
  void Pause();
  void Resume();
  void Restart();
  void MainMenu();
  void Next_Level();
  void RateUs();
  void GameLinks(const std::string& gamelink);
  void DelayLevelComplete(float delaytime);
  void LevelCompleted();
  void LevelFailed();
  void LevelFailed_Distance();
  void LevelFailed_Died();
  void Time_Over();
  void UpdateTimer(float secs);
  void CheckLevel();
  void CheckDistance();

  static void reflect(TypeBuilder<GamePlay>& t);

 private:
  // The per-mission entry for the current mission, or null (logged once) when the scene
  // gave the list no such entry.
  template <class T>
  T* entry(std::vector<T>& list, const char* field);
  void failWith(const ObjectRef& dialog, const char* field);
  // Whether `scene` is in the build; logs once and leaves everything as it is when not.
  bool canLeaveFor(std::string_view scene);
  void stopIdlePrompt();
  void playOnce(const AudioClip& clip);
  void reportComplete();
  void reportFail();
  void show(const ObjectRef& object, bool shown, const char* field);
  std::uint64_t focusLossesSeen_ = 0;  // the window's focus losses already answered with a pause
};

// Parses "#RRGGBB" or "#RRGGBBAA" into a colour with channels 0 to 1.
bool parseHtmlColour(std::string_view text, glm::vec4& out);

}  // namespace dm
