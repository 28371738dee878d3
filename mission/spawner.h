// Spawner: feeds one mission's wave into the scene, one zombie at a time, at spawn points
// beyond the distance the player has walked, while fewer than maxActiveNpcs are in play. Counts
// zombies as they leave play (their AiAgent's LeavesPlay, or the detection trigger), keeps the
// wave counter text, and fires WaveStarts after the start delay and WaveComplete once the whole
// wave has been spawned and has left play. In infinite mode it never completes. The counter
// texts are the scene's controller's: a mission's GamePlay, or else the endless run's.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace dm {

class CalculateDistance;
class EndlessRun;
class GamePlay;

class Spawner : public Component {
  DM_COMPONENT(Spawner)
 public:
  static inline Ref<Spawner> instance;

  std::vector<std::string> Targets;         // zombie templates; each spawn picks one
  std::vector<ObjectRef> SpawningPosition;  // the spawn points
  int spawnstartdelay = 0;  // seconds before the first spawn and before WaveStarts
  int spawndelay = 0;       // seconds between scheduling and performing each later spawn
  int totalspawn = 0;       // zombies in the wave
  Event WaveComplete;
  Event WaveStarts;
  int spawnedamount = 0;
  int maxActiveNpcs = 0;
  bool infiniteZombie = false;
  int minHealth = 0;
  int maxHealth = 0;
  int rndNum = 0;                   // the spawn point chosen last
  std::vector<ObjectRef> TargetsList;  // zombies in play, in spawn order

  void onStart() override;
  void onFrame() override;

  void UnRegisterSpawnTarget(SceneObject* target);
  void UpdateCounterZombie();

  int killed() const { return killdZombies; }

  static void reflect(TypeBuilder<Spawner>& t);

 private:
  Routine WaveStartRoutine(float delay);
  Routine SpawnRoutine(float delay);
  // A spawn point farther from the start than the player has walked, drawn uniformly among
  // those; -1 when there is none.
  int pickSpawnPoint();
  void spawnOne();

  glm::vec3 StartingPoint{0.0f};
  int killdZombies = 0;
  bool spawncall = false;
  Ref<GamePlay> game;
  Ref<EndlessRun> run_;  // the counters' home when the scene has no GamePlay
  Ref<CalculateDistance> _calculatedist;
  bool retrying_ = false;     // the last spawn found no point ahead of the player
  bool toldNoPoint_ = false;  // the wave's one line about a skipped spawn
  std::vector<int> candidates_;  // spawn points beyond the player, reused by every draw
};

}  // namespace dm
