// What the endless run costs: one frame of the whole scene with the runner going down the road
// at a sprint (the lamps flickering, the pickups turning, the patches leaping as the markers
// pass, the zombies coming and being left behind), allocations per frame beside the time; ten
// minutes of play at a 50 ms frame, the run the continuity test makes, timed whole; building
// the scene, and baking its two tiles of the navigation mesh alone; and a segment's tile put
// down anew where its leap took it.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "content/content.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "player/player_controller.h"
#include "player/player_health.h"

namespace {

constexpr float kSpeed = 7.0f;  // metres a second: a sprint

struct EndlessWorld {
  EndlessWorld() : world(options()) {
    dm::content::registerContent(world);
    world.loadSceneNow("EndlessRun");
    player = world.find("Player");
    // The runner outlasts the zombies' blows: a run that ended would hold time and cost nothing.
    player->get<dm::VerdelAIPlayerHealth>()->CurrentHealth = 1 << 30;
    player->get<dm::playercontroller>()->hitpoints = 1e9f;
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

void BuildingTheRun(benchmark::State& state) {
  for (auto _ : state) {
    EndlessWorld run;
    benchmark::DoNotOptimize(run.player);
  }
}
BENCHMARK(BuildingTheRun)->Unit(benchmark::kMillisecond);

void BakingTheSegmentsTiles(benchmark::State& state) {
  EndlessWorld run;
  auto& nav = run.world.subsystem<dm::Navigation>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.build());
  state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BakingTheSegmentsTiles)->Unit(benchmark::kMillisecond);

void ATileFollowingItsLeap(benchmark::State& state) {
  EndlessWorld run;
  dm::SceneObject* patch = run.world.find("Patch_1");
  auto& nav = run.world.subsystem<dm::Navigation>();
  float leap = 120.0f;
  for (auto _ : state) {
    patch->setPosition(patch->position() + glm::vec3(leap, 0.0f, 0.0f));
    leap = -leap;  // there and back, so it never lands on the other segment
    nav.frame(0.0f);
  }
  state.counters["tiles"] = nav.tileCount();
}
BENCHMARK(ATileFollowingItsLeap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
