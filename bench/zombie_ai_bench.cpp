// A horde on a mission street, timed a frame at a time: 10 and 50 zombies (AI agents with
// crowd agents and two hit shapes each) spread 20 to 90 m down the street, all alerted as by
// the first shot, running at a player who stands at the start. Each frame is a whole
// headless world step (AI, navigation, physics, every hook). Beside it, on the same street
// from the same 50 starting points, the navigation alone (dtCrowd::update and the copy to
// the objects) for crowd agents sent straight at the player at the zombies' running speed and
// stopping where zombies stop: once with Detour's default avoidance, once with the horde
// avoidance the AI sets. Also the heap allocations per frame once the chase is under way. Whole-run timing: the best of three runs is reported,
// which is the figure to compare on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <DetourCrowd.h>

#include "content/props/street.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/player_damage_receiver.h"

#include "bench/allocation_counter.h"
#include "bench/hit_shapes.h"
#include "bench/frame_timing.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 30;  // past the first path requests
constexpr int kFrames = 1800;      // 30 s: the near ones arrive and strike while the far ones still run
constexpr int kRuns = 3;

struct Street {
  std::unique_ptr<dm::World> world;
  dm::SceneObject* player = nullptr;
  dm::Navigation* nav = nullptr;

  // `withAi`: zombies with their AI and hit shapes; otherwise crowd agents sent at the player.
  Street(int zombies, bool withAi) {
    dm::WorldOptions options;
    options.echoLog = false;
    world = std::make_unique<dm::World>(options);
    dm::World& w = *world;
    w.subsystem<dm::PhysicsWorld>();
    {
      dm::World::Batch batch(w);
      dm::SceneObject& street = w.create("Street");
      dm::content::props::buildStreet(w, street, {.route = 150.0f, .roadWidth = 14.0f, .finishLine = 0.0f, .seed = 7});
    }
    nav = &w.subsystem<dm::Navigation>();
    nav->build();
    player = &w.create("Player");
    player->setTag("Player");
    player->add<dm::StandInPlayerHealth>().health = 1'000'000;
    dm::Random random(11);
    for (int i = 0; i < zombies; ++i) {
      dm::World::Batch batch(w);
      dm::SceneObject& z = w.create("Walker" + std::to_string(i + 1));
      z.setPosition({random.range(-6.0f, 6.0f), 0.0f, -random.range(20.0f, 90.0f)});
      dm::NavAgent& walker = z.add<dm::NavAgent>();
      walker.radius = 0.4f;
      if (!withAi) {
        walker.speed = dm::ZombieKind{}.runSpeed;
        walker.stoppingDistance = dm::ZombieKind{}.reach * 0.75f;
      } else {
        z.add<dm::AiAgent>();
        addHitShapes(w, z);
      }
    }
    w.step(kFrame);
    std::vector<dm::AiAgent*> agents;
    w.findComponents(agents);
    for (dm::AiAgent* a : agents) a->Alert();
    if (!withAi) {
      std::vector<dm::NavAgent*> walkers;
      w.findComponents(walkers);
      for (dm::NavAgent* n : walkers) n->setDestination(player->position());
    }
  }
};


FrameTiming horde(int zombies) {
  std::vector<FrameTiming> runs;
  for (int r = 0; r < kRuns; ++r) {
    Street s(zombies, true);
    runs.push_back(timeFrames(kWarmUpFrames, kFrames, gAllocations, [&] { s.world->step(kFrame); }));
    // How convincing the chase was: blows landed, the horde round the player, and those held
    // up on the way (standing still while farther than the pack reaches).
    int landed = 0, pack = 0, stuck = 0;
    std::vector<dm::AiAgent*> agents;
    s.world->findComponents(agents);
    for (const dm::AiAgent* a : agents) {
      landed += a->blowsLanded();
      const float d = glm::distance(a->object().position(), s.player->position());
      pack += d <= 6.0f;
      stuck += d > 10.0f && glm::length(a->object().get<dm::NavAgent>()->velocity()) < 0.2f;
    }
    if (r == 0)
      std::printf("zombies %d: after %d s, %d blows landed, %d within 6 m of the player, %d held up on the way\n",
                  zombies, kWarmUpFrames / 60 + kFrames / 60, landed, pack, stuck);
  }
  return best(runs);
}

// Navigation alone, with the avoidance the AI sets or with Detour's own.
FrameTiming navigationAlone(int zombies, bool hordeAvoidance) {
  dtObstacleAvoidanceParams tuned{};
  {
    Street ai(1, true);  // the AI sets its avoidance on the crowd it walks in
    ai.world->step(kFrame);
    tuned = *ai.nav->crowd()->getObstacleAvoidanceParams(3);
  }
  std::vector<FrameTiming> runs;
  for (int r = 0; r < kRuns; ++r) {
    Street s(zombies, false);
    dtCrowd& crowd = *s.nav->crowd();
    if (hordeAvoidance) crowd.setObstacleAvoidanceParams(3, &tuned);
    runs.push_back(timeFrames(kWarmUpFrames, kFrames, gAllocations, [&] { s.nav->update(kFrame); }));
  }
  return best(runs);
}

}  // namespace

int main() {
  const FrameTiming z10 = horde(10);
  const FrameTiming z50 = horde(50);
  const FrameTiming navDefault = navigationAlone(50, false);
  const FrameTiming navHorde = navigationAlone(50, true);
  std::printf("allocations per frame: zombies 10: %.2f, zombies 50: %.2f\n", z10.allocationsPerFrame,
              z50.allocationsPerFrame);
  std::printf(
      "zombies 10: median %.0f us, p99 %.0f us; zombies 50: median %.0f us, p99 %.0f us; "
      "navigation alone 50: Detour's avoidance median %.0f us, p99 %.0f us; horde avoidance median %.0f us, p99 %.0f us\n",
      z10.median, z10.p99, z50.median, z50.p99, navDefault.median, navDefault.p99, navHorde.median, navHorde.p99);
  return 0;
}
