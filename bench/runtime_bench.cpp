// Runtime costs: the frame's overhead per component with an empty every-frame hook, and the
// cost of resuming a waiting routine.
#include <benchmark/benchmark.h>

#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace {

struct Empty : dm::Component {
  DM_COMPONENT(Empty)
 public:
  void onFrame() override { benchmark::ClobberMemory(); }
};

struct Waiter : dm::Component {
  DM_COMPONENT(Waiter)
 public:
  dm::Routine loop() {
    for (;;) co_await dm::nextFrame();
  }
};

dm::WorldOptions quiet() {
  dm::WorldOptions o;
  o.echoLog = false;
  return o;
}

// One frame of a world holding N components with an empty every-frame hook; per component.
void BM_FrameOverheadPerComponent(benchmark::State& state) {
  dm::World world(quiet());
  world.setTimeScale(0.0f);  // no physics steps: the frame's fixed costs and the hooks only
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.create("o").add<Empty>();
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverheadPerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N routines each waiting one frame: the cost per resumed routine.
void BM_ResumeWaitingRoutine(benchmark::State& state) {
  dm::World world(quiet());
  world.setTimeScale(0.0f);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = world.create("o").add<Waiter>();
    w.start(w.loop());
  }
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingRoutine)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame with no components: the fixed cost the per-component figures include.
void BM_EmptyFrame(benchmark::State& state) {
  dm::World world(quiet());
  world.setTimeScale(0.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
