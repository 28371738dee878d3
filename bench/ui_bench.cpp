// The UI's layout and press test on the real mission screen (the HUD and every dialog of the
// GamePlay scene, the objective panel shown): laying it all out, as the window does each
// frame, on the 1280 x 720 reference screen and on a 2400 x 1080 phone; and one press test at
// a point, topmost first, as a click or a tap asks it.
#include <benchmark/benchmark.h>

#include "content/content.h"
#include "engine/core/world.h"
#include "engine/media/ui_layout.h"

namespace {

struct MissionScreen {
  MissionScreen() : world(options()) {
    dm::content::registerContent(world);
    world.loadSceneNow("GamePlay");
    world.step(1.0f / 60.0f);
  }
  static dm::WorldOptions options() {
    dm::WorldOptions o;
    o.echoLog = false;
    return o;
  }
  dm::World world;
};

void LayOutTheMissionScreen(benchmark::State& state) {
  MissionScreen screen;
  const glm::vec2 size{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
  dm::UiLayout layout;
  for (auto _ : state) {
    layout.build(screen.world, size);
    benchmark::DoNotOptimize(layout.boxes().data());
  }
  state.counters["boxes"] = static_cast<double>(layout.boxes().size());
}
BENCHMARK(LayOutTheMissionScreen)->Args({1280, 720})->Args({2400, 1080})->Unit(benchmark::kMicrosecond);

void PressAPointOfTheMissionScreen(benchmark::State& state) {
  MissionScreen screen;
  dm::UiLayout layout;
  layout.build(screen.world, dm::kReferenceScreen);
  // The pause button in the corner, under the objective panel's dim: the dim takes it.
  const glm::vec2 point{1230.0f, 40.0f};
  dm::UiTarget hit;
  for (auto _ : state) benchmark::DoNotOptimize(layout.pressAt(point, hit));
}
BENCHMARK(PressAPointOfTheMissionScreen)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
