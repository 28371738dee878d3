// The gameplay frame, timed: the real gameplay scene (mission 4's street, the controller, the
// HUD, the clock, every hook and routine, physics, navigation, the AI) with 10 and with 50 live
// zombies of the three kinds spread 20 to 110 m down the street and chasing the player, who
// stands at the start. No drawing. Beside it, in the same run and on the same navigation mesh
// and physics world, what the two libraries cost alone: a bare dtCrowd::update for 50 agents
// with Detour's default avoidance sent at the player, plus one bare Bullet step. Then a whole
// kill-only mission (mission 1) played headless as the demo plays it, against the clock, and
// missions 4 and 18 walked and shot through the same way. The best of three runs is reported; the
// last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "content/content.h"
#include "content/gameplay/mission_table.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/media/ui.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "mission/objectives.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"
#include "player/player_health.h"
#include "zombies/hit_effect.h"

#include "bench/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;  // past the first path requests and the first alerts
constexpr int kFrames = 1200;      // 20 s: the near ones arrive and strike while the far ones still run
constexpr int kRuns = 3;
constexpr int kStreetMission = 3;  // mission 4: a 130 m street
// What the playing bot's shots take off: the first gun's, and what the armory sells by the last
// mission.
constexpr int kStarterGun = 45;
constexpr int kLateGun = 90;

struct Timing {
  double median = 0.0, p99 = 0.0;
};

template <class StepFn>
Timing timeFrames(StepFn&& step) {
  for (int i = 0; i < kWarmUpFrames; ++i) step();
  std::vector<double> us(kFrames);
  for (double& t : us) {
    const auto start = std::chrono::steady_clock::now();
    step();
    t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

Timing best(const std::vector<Timing>& runs) {
  return *std::min_element(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.median < b.median; });
}

// The gameplay scene of `mission` with its start pressed and its own wave held back.
std::unique_ptr<dm::World> gameplay(int mission, bool withWave) {
  dm::WorldOptions options;
  options.echoLog = false;
  auto w = std::make_unique<dm::World>(options);
  dm::content::registerContent(*w);
  w->store().setInt("SelectedLevel", mission);
  w->loadSceneNow("GamePlay");
  if (!withWave)
    if (auto* s = w->findAny("Spawner")) s->get<dm::Spawner>()->totalspawn = 0;
  w->step(kFrame);
  w->find("ObjectiveDGStart")->get<dm::Button>()->press();
  w->step(kFrame);
  // The player stands through the whole run.
  if (auto* h = w->findWithTag("Player")->get<dm::VerdelAIPlayerHealth>()) h->CurrentHealth = 1'000'000;
  return w;
}

struct Horde {
  std::unique_ptr<dm::World> world;

  explicit Horde(int zombies) : world(gameplay(kStreetMission, false)) {
    dm::World& w = *world;
    const dm::SceneObject& street = *w.findAny("PlayerPos" + std::to_string(kStreetMission));
    dm::Random random(11);
    const char* kinds[] = {"Walker", "Runner", "Heavy"};
    for (int i = 0; i < zombies; ++i) {
      const glm::vec3 local{random.range(-5.0f, 5.0f), 0.0f, -random.range(20.0f, 110.0f)};
      const glm::vec3 at = street.transformPoint(local);
      dm::SceneObject* z = w.spawn(kinds[i % 3], at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      z->get<dm::AiAgent>()->Alert();
    }
    w.step(kFrame);
  }
};

Timing horde(int zombies, int* landed) {
  std::vector<Timing> runs;
  for (int r = 0; r < kRuns; ++r) {
    Horde h(zombies);
    runs.push_back(timeFrames([&] { h.world->step(kFrame); }));
    if (r == 0 && landed) {
      *landed = 0;
      std::vector<dm::AiAgent*> agents;
      h.world->findComponents(agents);
      for (const dm::AiAgent* a : agents) *landed += a->blowsLanded();
    }
  }
  return best(runs);
}

// Detour's crowd alone with its default avoidance, on the horde's mesh, plus one Bullet step of
// the horde's physics world.
Timing librariesAlone(int zombies) {
  std::vector<Timing> runs;
  for (int r = 0; r < kRuns; ++r) {
    Horde h(zombies);
    dm::World& w = *h.world;
    dtCrowd& game = *w.subsystem<dm::Navigation>().crowd();
    dtNavMesh* mesh = const_cast<dtNavMesh*>(game.getNavMeshQuery()->getAttachedNavMesh());
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(zombies, 0.6f, mesh);  // init gives every avoidance slot Detour's defaults
    // The game's own agents, as the zombies' NavAgents set them up, on Detour's avoidance.
    const glm::vec3 player = w.findWithTag("Player")->position();
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef target = 0;
    float onMesh[3];
    crowd->getNavMeshQuery()->findNearestPoly(&player.x, ext, crowd->getFilter(0), &target, onMesh);
    for (int i = 0; i < game.getAgentCount(); ++i) {
      const dtCrowdAgent* a = game.getAgent(i);
      if (!a->active) continue;
      // Every one samples velocities, whatever the game's agents chose for themselves meanwhile.
      dtCrowdAgentParams params = a->params;
      params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      const int id = crowd->addAgent(a->npos, &params);
      if (id >= 0) crowd->requestMoveTarget(id, target, onMesh);
    }
    btDiscreteDynamicsWorld& bullet = w.subsystem<dm::PhysicsWorld>().bullet();
    const float step = static_cast<float>(w.clock().physicsStepLength);
    runs.push_back(timeFrames([&] {
      crowd->update(kFrame, nullptr);
      bullet.stepSimulation(step, 0);
    }));
    if (r == 0) {
      int moving = 0;
      for (int i = 0; i < crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* a = crowd->getAgent(i);
        moving += a->active && glm::length(glm::vec3(a->vel[0], a->vel[1], a->vel[2])) > 0.2f;
      }
      std::printf("libraries alone: %d of %d crowd agents still on their way after %d s\n", moving, zombies,
                  (kWarmUpFrames + kFrames) / 60);
    }
    dtFreeCrowd(crowd);
  }
  return best(runs);
}

// A mission from its start to its judgement, the player shooting as the demo does (twice a
// second, `damage` at the head of the first zombie within 25 m) and, on a route, walking on
// as his kills allow.
// Returns game seconds per real second; `gameSeconds` is how long it took and `won` whether
// it ended complete.
double playMission(int mission, int damage, double* gameSeconds, bool* won) {
  auto w = gameplay(mission, true);
  const dm::mission::Objective& rule = *dm::mission::objectiveFor(mission);
  dm::SceneObject& waypoint = w->create("Waypoint");
  const dm::SceneObject& street = *w->findAny("PlayerPos" + std::to_string(mission));
  float walkedTo = 0.0f;
  const auto start = std::chrono::steady_clock::now();
  int frame = 0;
  const dm::SceneObject* complete = w->findAny("LevelCompleteDG");
  const dm::SceneObject* player = w->findWithTag("Player");
  while (w->timeScale() > 0.0f && frame < 1200 * 60) {
    w->step(kFrame);
    ++frame;
    if (frame % 30 != 0) continue;
    // A player keeps his kills ahead of his progress: he walks on as far as they allow (the
    // whole route once they are all in), and fights where he stands meanwhile.
    if (rule.hasDistance()) {
      const float share = std::min(1.0f, static_cast<float>(w->store().getInt("TotalKilledZombies")) / rule.kills);
      const float to = share >= 1.0f ? static_cast<float>(rule.distance) + 6.0f : share * static_cast<float>(rule.distance);
      if (to > walkedTo + 5.0f || (share >= 1.0f && walkedTo < to)) {
        walkedTo = to;
        waypoint.setPosition(street.transformPoint({0.0f, 0.0f, -to}));
        std::string why;
        if (dm::Component* walk = w->findComponentByType("AutoMovement"))
          walk->call("MoveTowardPos", dm::ObjectRef(&waypoint), why);
      }
    }
    dm::Spawner* spawner = w->findComponent<dm::Spawner>();
    for (const dm::ObjectRef& z : spawner->TargetsList) {
      dm::SceneObject* zombie = z.get();
      if (!zombie || glm::distance(zombie->position(), player->position()) > 25.0f) continue;
      zombie->get<dm::AiAgent>()->Damage(damage);
      zombie->findDescendant("Head")->get<dm::HitEffect>()->GotHit();
      break;
    }
  }
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *gameSeconds = w->clock().gameTime;
  *won = complete->activeInHierarchy();
  return *gameSeconds / real;
}

}  // namespace

int main() {
  int landed10 = 0, landed50 = 0;
  const Timing z10 = horde(10, &landed10);
  const Timing z50 = horde(50, &landed50);
  const Timing libraries = librariesAlone(50);
  double missionSeconds = 0.0;
  bool won = false;
  const double speed = playMission(0, kStarterGun, &missionSeconds, &won);
  std::printf("blows landed in %d s: zombies 10: %d, zombies 50: %d\n", (kWarmUpFrames + kFrames) / 60, landed10, landed50);
  std::printf("libraries 50: median %.0f us, p99 %.0f us; the 50-zombie frame is %.2f times that, %.2f times the 10-zombie one\n",
              libraries.median, libraries.p99, z50.median / libraries.median, z50.median / z10.median);
  std::printf("mission 1 played headless: %s after %.0f s of game time, %.0f times faster than real time\n",
              won ? "complete" : "not complete", missionSeconds, speed);
  for (auto [m, gun] : {std::pair{kStreetMission, kStarterGun}, std::pair{17, kLateGun}}) {
    double seconds = 0.0;
    bool complete = false;
    playMission(m, gun, &seconds, &complete);
    std::printf("mission %d walked and shot through at %d a shot: %s after %.0f s of game time (limit %.0f s)\n",
                m + 1, gun, complete ? "complete" : "not complete", seconds,
                dm::content::builtinMissionTable().missions[static_cast<std::size_t>(m)].timeLimit);
  }
  std::printf("zombies 10: median %.0f us, p99 %.0f us; zombies 50: median %.0f us, p99 %.0f us; libraries 50: %.0f us\n",
              z10.median, z10.p99, z50.median, z50.p99, libraries.median);
  return 0;
}
