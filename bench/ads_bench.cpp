// What the ads cost a frame: the two simulated networks' frame and the ad screen's, with no ad
// on screen (every frame of play) and with a video counting down (the game held under it), on
// a world with the ad objects alone; allocations per frame reported beside the time.
#include <benchmark/benchmark.h>

#include "ads/ad_calls.h"
#include "ads/ad_screen.h"
#include "ads/pelion_mediox_vorta.h"
#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "packages/adsdk/ad_networks.h"

namespace {

struct AdWorld {
  AdWorld() : world(options()) {
    {
      dm::World::Batch batch(world);
      auto& manager = world.create("PelionMedioxVorta").add<dm::PelionMedioxVorta>();
      manager.VortaAdsId_And = "bench";
      manager.medioxID = "bench";
      world.create("AdCalls").add<dm::AdCalls>().gameId = "bench";
      dm::SceneObject& s = world.create("AdScreen");
      auto& screen = s.add<dm::AdScreen>();
      screen.AdPanel = &world.create("AdPanel", &s);
      screen.AdPanelCountdown = &world.create("AdPanelCountdown", screen.AdPanel.get()).add<dm::Text>();
      screen.AdBanner = &world.create("AdBanner", &s);
    }
    world.step(kFrame);
    world.step(kFrame);
  }
  static dm::WorldOptions options() {
    dm::WorldOptions o;
    o.echoLog = false;
    return o;
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  dm::World world;
};

void run(benchmark::State& state, AdWorld& ads) {
  const long before = gAllocations.load();
  for (auto _ : state) ads.world.step(AdWorld::kFrame);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}

void AFrameWithNoAdOnScreen(benchmark::State& state) {
  AdWorld ads;
  dm::PelionMedioxVorta::Instance->Call_Banner();
  run(state, ads);
}
BENCHMARK(AFrameWithNoAdOnScreen)->Unit(benchmark::kMicrosecond);

void AFrameUnderAVideo(benchmark::State& state) {
  AdWorld ads;
  // A video far longer than the benchmark, so every measured frame counts it down.
  dm::adsdk::networks(ads.world).config().find(dm::adsdk::kVorta, "video")->length = 3600.0f;
  dm::PelionMedioxVorta::Instance->Call_PN_01_MX_Vorta_Interstitial();
  ads.world.step(AdWorld::kFrame);
  run(state, ads);
}
BENCHMARK(AFrameUnderAVideo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
