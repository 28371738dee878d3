// What the endless run costs: one frame of the whole scene with the runner going down the road
// at a sprint (the lamps flickering, the pickups turning, the patches leaping as the markers
// pass), allocations per frame beside the time; and ten minutes of play at a 50 ms frame, the
// run the continuity test makes, timed whole.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "content/content.h"
#include "engine/core/world.h"

namespace {

constexpr float kSpeed = 7.0f;  // metres a second: a sprint

struct EndlessWorld {
  EndlessWorld() : world(options()) {
    dm::content::registerContent(world);
    world.loadSceneNow("EndlessRun");
    player = world.find("Player");
  }
  static dm::WorldOptions options() {
    dm::WorldOptions o;
    o.echoLog = false;
    return o;
  }
  void frame(float dt) {
    player->setPosition(player->position() + glm::vec3(kSpeed * dt, 0.0f, 0.0f));
    world.step(dt);
  }
  dm::World world;
  dm::SceneObject* player = nullptr;
};

void AFrameOfTheEndlessRun(benchmark::State& state) {
  EndlessWorld run;
  for (int i = 0; i < 60; ++i) run.frame(1.0f / 60.0f);  // warm up
  const long before = gAllocations.load();
  for (auto _ : state) run.frame(1.0f / 60.0f);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(AFrameOfTheEndlessRun)->Unit(benchmark::kMicrosecond);

void TenMinutesOfRunning(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EndlessWorld run;
    state.ResumeTiming();
    for (int i = 0; i < 12000; ++i) run.frame(0.05f);
    benchmark::DoNotOptimize(run.player->position());
  }
}
BENCHMARK(TenMinutesOfRunning)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
