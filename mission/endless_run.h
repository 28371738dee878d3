// EndlessRun: runs the endless mode. The run starts with the scene and keeps the HUD's kills,
// distance and time survived current; pause, restart and main menu work as in a mission. The
// player's death (RunOver, bound to its death event) holds game time, shows the results with
// the best run, keeps a run that went farther as the new best ("EndlessBestDistance") and asks
// for the one interstitial of the run. Reads the kill counters and "DistanceCovered"; the
// spawner writes the wave counter and the cash into ZombiesKilled and Cash.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Text;

class EndlessRun : public Component {
  DM_COMPONENT(EndlessRun)
 public:
  static inline Ref<EndlessRun> instance;

  Ref<Text> KillsTxt;
  Ref<Text> DistanceTxt;
  Ref<Text> TimeTxt;
  Ref<Text> ZombiesKilled;  // zombies gone from play, killed or left behind (the spawner's count)
  Ref<Text> Cash;
  ObjectRef PauseDG;
  ObjectRef RunOverDG;
  Ref<Text> RunKills;
  Ref<Text> RunDistance;
  Ref<Text> RunTime;
  Ref<Text> BestDistance;
  ObjectRef NewBest;        // shown on the results when this run beat the best
  float timeSurvived = 0.0f;  // game seconds since the run began
  bool running = false;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void Pause();
  void Resume();
  void Restart();
  void MainMenu();
  void RunOver();

  static void reflect(TypeBuilder<EndlessRun>& t);

 private:
  int kills() const;
  void show(const ObjectRef& object, bool shown, const char* field);
  std::uint64_t focusLossesSeen_ = 0;
};

}  // namespace dm
