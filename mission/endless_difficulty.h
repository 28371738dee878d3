// EndlessDifficulty: the endless run grows harder the farther it goes. Each `everyMetres` of
// "DistanceCovered" is a step up: the spawner keeps one more zombie in play (up to
// `mostActive`), waits a second less between spawns (down to `leastDelay`), starts its zombies
// with `healthPerStep` percent more health (up to `mostHealth` percent), and a kind of zombie
// joins the draw once the run has come `fromMetres` far. Put it before the spawner on the
// same object, so the spawner starts with the first step's settings. Sends and answers nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Spawner;

struct EndlessKind {
  std::string name;  // the template
  int fromMetres = 0;
};

class EndlessDifficulty : public Component {
  DM_COMPONENT(EndlessDifficulty)
 public:
  Ref<Spawner> spawner;
  int everyMetres = 100;
  int firstActive = 4;  // zombies in play at once, at the run's start
  int mostActive = 12;
  int firstDelay = 3;   // seconds between spawns, at the run's start
  int leastDelay = 1;
  int minHealth = 60;   // the first step's starting health, from min up to (not including) max
  int maxHealth = 100;
  int healthPerStep = 10;  // percent of the first step's health added every step
  int mostHealth = 300;    // percent of the first step's health, at most
  std::vector<EndlessKind> kinds;
  int step = -1;  // the step the spawner was set for last

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<EndlessDifficulty>& t);

 private:
  void apply(int newStep);
};

}  // namespace dm
