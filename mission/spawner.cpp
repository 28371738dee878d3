/*
 * Runs a wave as a chain that renews itself: onStart starts the first SpawnRoutine, spawnOne
 * raises spawncall after its attempt, and onFrame turns that flag into the next SpawnRoutine once
 * TargetsList holds fewer than maxActiveNpcs. One spawn at most is therefore pending at a time. A
 * zombie's LeavesPlay event leads back to UnRegisterSpawnTarget, which removes it from play and
 * counts it, making room for the next spawn and finally letting WaveComplete fire. TargetsList and
 * FindClosest's allEnemiesList are matched by index, so both must keep the same order.
 */
#include "mission/spawner.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "mission/calculate_distance.h"
#include "mission/endless_run.h"
#include "mission/game_play.h"
#include "mission/text_number.h"
#include "packages/zombieai/ai_agent.h"
#include "player/find_closest.h"
#include "progress/keys.h"

namespace dm {

namespace {

// The quaternion constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kRetrySeconds = 1.0f;

}  // namespace

void Spawner::onStart() {
  instance = this;
  game = world().findComponent<GamePlay>();
  // The endless run is looked up only when there is no GamePlay; UpdateCounterZombie prefers them
  // in the same order.
  if (!game.get()) run_ = world().findComponent<EndlessRun>();
  // Negative delays are only reported here; the fields keep their values, and the clamping to 0
  // happens where they are used, below and in onFrame.
  if (spawnstartdelay < 0 || spawndelay < 0) {
    world().errorOnce("Spawner.delays." + object().name(),
                      "Spawner \"" + object().name() + "\": a negative delay (spawnstartdelay " +
                          std::to_string(spawnstartdelay) + ", spawndelay " + std::to_string(spawndelay) +
                          ") is taken as 0; set the delays in whole seconds from 0 up");
  }
  if (maxHealth < minHealth) {
    world().errorOnce("Spawner.health." + object().name(),
                      "Spawner \"" + object().name() + "\": maxHealth " + std::to_string(maxHealth) +
                          " is below minHealth " + std::to_string(minHealth) +
                          "; every zombie starts with minHealth (set maxHealth above minHealth)");
  }
  if (Targets.empty() || SpawningPosition.empty()) {
    world().errorOnce("Spawner.empty." + object().name(),
                      "Spawner \"" + object().name() +
                          "\": no zombie templates or no spawn points, so this wave spawns nothing; give it both");
  }
  candidates_.reserve(SpawningPosition.size());
  // The extra place covers the first spawn, which onStart launches without the cap check: with
  // maxActiveNpcs at 0 the list can still hold one zombie.
  TargetsList.reserve(static_cast<std::size_t>(maxActiveNpcs > 0 ? maxActiveNpcs : 0) + 1);
  const float firstDelay = static_cast<float>(spawnstartdelay > 0 ? spawnstartdelay : 0);
  start(SpawnRoutine(firstDelay));
  start(WaveStartRoutine(firstDelay));
  UpdateCounterZombie();
  _calculatedist = world().findComponent<CalculateDistance>();
  const CalculateDistance* measure = _calculatedist.get();
  const SceneObject* startObject = measure ? measure->StartingPosition.get() : nullptr;
  if (startObject) {
    StartingPoint = startObject->position();
  } else {
    // Without the measurer every spawn point counts as ahead of the player.
    StartingPoint = object().position();
    world().errorOnce("Spawner.start." + object().name(),
                      "Spawner \"" + object().name() +
                          "\": the scene has no CalculateDistance with a StartingPosition; spawn points are measured "
                          "from the spawner and the player counts as not having walked");
  }
}

Routine Spawner::WaveStartRoutine(float delay) {
  co_await seconds(delay);
  WaveStarts.invoke();
}

// The total is tested after the wait. Once it is reached, spawnOne is not called and spawncall
// stays false, so onFrame schedules nothing more and the chain ends.
Routine Spawner::SpawnRoutine(float delay) {
  co_await seconds(delay);
  if (spawnedamount < totalspawn || infiniteZombie) spawnOne();
}

void Spawner::spawnOne() {
  if (Targets.empty()) return;  // told at start; the chain ends here
  // The point is chosen before anything is counted, so a skipped attempt does not use up one of
  // the wave's totalspawn zombies.
  const int r = pickSpawnPoint();
  if (r < 0) {
    // Nowhere ahead of the player: this spawn is skipped and tried again at the next scheduling.
    if (!toldNoPoint_) {
      toldNoPoint_ = true;
      const CalculateDistance* measure = _calculatedist.get();
      world().log().warning("Spawner \"" + object().name() + "\": no spawn point lies farther from the start than the player's " +
                            std::to_string(wholeMetres(measure ? measure->distance : 0.0f)) +
                            " m; spawns wait until one does (place spawn points beyond the route's end)");
    }
    // Raising spawncall keeps the chain alive although nothing was spawned; retrying_ makes
    // onFrame apply the minimum wait.
    spawncall = true;
    retrying_ = true;
    return;
  }
  ++spawnedamount;
  rndNum = r;
  const std::string& name = Targets[static_cast<std::size_t>(random().range(0, static_cast<int>(Targets.size())))];
  // The point needs no null check here because pickSpawnPoint leaves out empty references and
  // nothing is awaited in between.
  SceneObject* copy = world().spawn(name, SpawningPosition[static_cast<std::size_t>(r)].get()->position(), kNoRotation);
  if (!copy) {
    // An unknown template (told by the world): counted as spawned and gone, so the wave still ends.
    ++killdZombies;
    UpdateCounterZombie();
    spawncall = true;
    return;
  }
  // Appended in the same call as the TargetsList entry below, since UnRegisterSpawnTarget erases
  // the same index from both lists.
  if (FindClosest* aim = FindClosest::instance.get()) aim->allEnemiesList.emplace_back(copy);
  if (AiAgent* agent = copy->get<AiAgent>()) {
    // A bat keeps the StartingHealth it was spawned with; other zombies draw theirs from the
    // configured range.
    if (!agent->bat) agent->StartingHealth = random().range(minHealth, maxHealth);
    // The operation is bound by name, so this string must match the one registered in reflect. The
    // bound argument tells UnRegisterSpawnTarget which zombie left.
    agent->LeavesPlay.bind(*this, "UnRegisterSpawnTarget", ObjectRef(copy));
    // A wave is sent after the player: it shambles his way from wherever it appears, and runs
    // once it sees him, rather than standing out of sight until a shot is heard.
    agent->Alert();
  } else {
    world().errorOnce("Spawner.agent." + name, "Spawner: template \"" + name +
                                                   "\" has no AiAgent on its root, so its zombies never leave play "
                                                   "by dying; give the template's root an AiAgent");
  }
  TargetsList.emplace_back(copy);
  spawncall = true;
}

// Compares each point's straight-line distance from StartingPoint with the distance walked. With
// 40 walked and points 30, 50 and 80 away, candidates_ becomes {1, 2} and each is drawn half the
// time. A point at exactly 40 does not count as ahead.
int Spawner::pickSpawnPoint() {
  const CalculateDistance* measure = _calculatedist.get();
  const float walked = measure ? measure->distance : 0.0f;
  candidates_.clear();
  for (std::size_t i = 0; i < SpawningPosition.size(); ++i) {
    const SceneObject* point = SpawningPosition[i].get();
    if (point && glm::distance(StartingPoint, point->position()) > walked) candidates_.push_back(static_cast<int>(i));
  }
  if (candidates_.empty()) return -1;
  // Drawing until a point lies ahead picks each point ahead equally often; this draws once.
  return candidates_[static_cast<std::size_t>(random().range(0, static_cast<int>(candidates_.size())))];
}

// The cap is checked when a spawn is scheduled, not when it happens, which is enough because only
// one can be pending. With a cap of 5, four in play schedule a fifth, and then nothing is
// scheduled until one leaves.
void Spawner::onFrame() {
  if (!spawncall || static_cast<int>(TargetsList.size()) >= maxActiveNpcs) return;
  // Lowered before the routine starts, so later frames do not start a second one while this one
  // waits.
  spawncall = false;
  float delay = static_cast<float>(spawndelay > 0 ? spawndelay : 0);
  // A skipped spawn is tried again no sooner than a second on, not every frame.
  if (retrying_ && delay < kRetrySeconds) delay = kRetrySeconds;
  retrying_ = false;
  start(SpawnRoutine(delay));
}

// Safe to call more than once for the same zombie: the second call no longer finds it in
// TargetsList, so it is counted once even if several sources report it.
void Spawner::UnRegisterSpawnTarget(SceneObject* target) {
  if (!target) return;
  std::size_t i = 0;
  while (i < TargetsList.size() && TargetsList[i].get() != target) ++i;
  if (i == TargetsList.size()) return;  // never ours, or already gone
  TargetsList.erase(TargetsList.begin() + static_cast<std::ptrdiff_t>(i));
  if (FindClosest* aim = FindClosest::instance.get(); aim && i < aim->allEnemiesList.size())
    aim->allEnemiesList.erase(aim->allEnemiesList.begin() + static_cast<std::ptrdiff_t>(i));
  ++killdZombies;
  UpdateCounterZombie();
  // An empty list alone is not enough, as the player may clear the field between spawns. With
  // totalspawn 10, killing the first three at once leaves spawnedamount at 3 and the wave goes on.
  if (TargetsList.empty() && spawnedamount == totalspawn && !infiniteZombie) WaveComplete.invoke();
}

void Spawner::UpdateCounterZombie() {
  Text* counter = nullptr;
  Text* cash = nullptr;
  if (GamePlay* g = game.get()) {
    counter = g->ZombiesKilled.get();
    cash = g->Cash.get();
  } else if (EndlessRun* r = run_.get()) {
    counter = r->ZombiesKilled.get();
    cash = r->Cash.get();
  } else {
    world().errorOnce("Spawner.game",
                      "Spawner: the scene has no GamePlay and no EndlessRun, so the wave counter is shown nowhere");
    return;
  }
  // An infinite wave has no total to show, so it gets the bare count; otherwise 3 gone out of 10
  // reads "3 / 10". The cash text is refreshed only when this runs, not every frame.
  if (infiniteZombie) {
    showNumber(counter, killdZombies);
  } else if (counter) {
    showText(counter, std::to_string(killdZombies) + " / " + std::to_string(totalspawn));
  }
  showNumber(cash, store().getInt(keys::kCash));
}

void Spawner::reflect(TypeBuilder<Spawner>& t) {
  t.field("Targets", &Spawner::Targets);
  t.field("SpawningPosition", &Spawner::SpawningPosition);
  t.field("spawnstartdelay", &Spawner::spawnstartdelay);
  t.field("spawndelay", &Spawner::spawndelay);
  t.field("totalspawn", &Spawner::totalspawn);
  t.field("spawnedamount", &Spawner::spawnedamount);
  t.field("maxActiveNpcs", &Spawner::maxActiveNpcs);
  t.field("infiniteZombie", &Spawner::infiniteZombie);
  t.field("minHealth", &Spawner::minHealth);
  t.field("maxHealth", &Spawner::maxHealth);
  t.field("rndNum", &Spawner::rndNum);
  t.field("TargetsList", &Spawner::TargetsList);
  t.op("UnRegisterSpawnTarget", &Spawner::UnRegisterSpawnTarget);
  t.op("UpdateCounterZombie", &Spawner::UpdateCounterZombie);
}

}  // namespace dm
