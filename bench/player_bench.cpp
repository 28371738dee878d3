// The first-person player in the real mission scene (mission 4's street): one frame with the
// player standing still against one with it walking, running and jumping under its own
// controls, and the heap allocations a moving frame makes (there should be none).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocation_counter.h"
#include "content/content.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/media/ui.h"
#include "player/player_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Mission {
  Mission() : world(quiet()) {
    dm::content::registerContent(world);
    world.store().setInt("SelectedLevel", 3);
    world.loadSceneNow("GamePlay");
    world.step(kFrame);
    if (dm::SceneObject* start = world.find("ObjectiveDGStart")) start->get<dm::Button>()->press();
    for (int i = 0; i < 120; ++i) world.step(kFrame);  // settle: first-time buffers, the first texts
  }
  static dm::WorldOptions quiet() {
    dm::WorldOptions o;
    o.echoLog = false;
    return o;
  }
  dm::World world;
};

// Walks a square with the stick and the look so the street never runs out, running on the
// straights and jumping now and then.
void drive(dm::World& w, long frame) {
  dm::Controls& c = w.controls();
  if (frame % 90 == 0) c.setAxis("LookX", 90.0f);
  else if (frame % 90 == 1) c.setAxis("LookX", 0.0f);
  if (frame % 200 == 0) c.hold("Jump");
  else if (frame % 200 == 3) c.release("Jump");
}

void BM_PlayerFrame(benchmark::State& state, bool moving) {
  Mission m;
  dm::World& w = m.world;
  if (moving) {
    w.controls().setAxis("Vertical", 1.0f);
    w.controls().hold("Fire2");
  }
  long frame = 0;
  long allocations = 0;
  for (auto _ : state) {
    if (moving) drive(w, frame);
    const long before = gAllocations.load();
    w.step(kFrame);
    allocations += gAllocations.load() - before;
    ++frame;
  }
  const dm::playercontroller* pc = w.findComponent<dm::playercontroller>();
  if (w.time().held()) state.SkipWithError("the mission ended during the run: its frames cost nothing");
  else if (!pc) state.SkipWithError("no player in the scene");
  else if (moving && !pc->running && pc->speed() == pc->normalspeed && frame > 200)
    state.SkipWithError("the player was meant to be running");
  state.counters["objects"] = static_cast<double>(w.objectCount());
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frame ? frame : 1);
}
// 50 seconds of play a run: well inside the mission's time limit, so every frame is in play.
BENCHMARK_CAPTURE(BM_PlayerFrame, Standing, false)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);
BENCHMARK_CAPTURE(BM_PlayerFrame, WalkingRunningJumping, true)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
