// Whole-run timing of the window back end under the software rasteriser (SDL's offscreen
// driver on Mesa llvmpipe): 200 objects in view at 1280 x 720, a HUD text, a light and fog.
// Reports frames per second, draw calls per frame and heap allocations per frame; the
// start-up (window, shaders, font) is taken out by subtracting a short run from a long one.
// Runs on desktop OpenGL 3.3 and on OpenGL ES 3.0, side by side, at full scale and at battery
// mode's lower render scale (the scene drawn smaller and stretched, the HUD at full size). No
// GPU figure: a regression line for batching and per-frame work. A second scene adds a fight's
// effects: six particle systems pouring out more particles than the window keeps (its oldest
// give way), and the HUD's eight labels.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null build/release/bench/render_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/gl_api.h"
#include "engine/log/log.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/player_settings.h"
#include "engine/media/renderer.h"
#include "engine/media/ui.h"

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocator (malloc underneath, hence free in delete).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void buildScene(dm::World& w) {
  dm::World::Batch batch(w);
  dm::SceneObject& cam = w.create("Main Camera");
  cam.setPosition({0.0f, 6.0f, 12.0f});
  cam.setEulerAngles({-20.0f, 0.0f, 0.0f});
  cam.add<dm::Camera>().backgroundColor = {48 / 255.0f, 46 / 255.0f, 219 / 255.0f, 1.0f};
  dm::SceneObject& sun = w.create("Sun");
  sun.setEulerAngles({-50.0f, 30.0f, 0.0f});
  sun.add<dm::Light>();
  const dm::ShapeKind shapes[] = {dm::ShapeKind::Box, dm::ShapeKind::Capsule, dm::ShapeKind::Sphere};
  const char* textures[] = {"", "brick", "asphalt"};
  // A 20 x 10 grid filling the view: three shapes on three materials, every colour different.
  for (int i = 0; i < 200; ++i) {
    dm::SceneObject& o = w.create("Object");
    o.setPosition({static_cast<float>(i % 20) * 1.2f - 11.4f, 0.5f, -static_cast<float>(i / 20) * 1.5f});
    auto& r = o.add<dm::MeshRenderer>();
    r.shape = shapes[i % 3];
    r.material.texture = textures[(i / 3) % 3];
    r.material.color = {0.3f + 0.7f * static_cast<float>(i % 10) / 10.0f, 0.6f, 0.4f, 1.0f};
    r.size = r.shape == dm::ShapeKind::Capsule ? glm::vec3(0.6f, 1.2f, 0.6f) : glm::vec3(0.8f);
  }
  dm::SceneObject& canvas = w.create("Canvas");
  canvas.add<dm::Canvas>();
  dm::SceneObject& label = w.create("Counter", &canvas);
  auto& rect = label.add<dm::UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
  rect.size = {300.0f, 40.0f};
  label.add<dm::Text>().text = "KILLS 12 / 25";
}

// Six fountains in front of the grid, 500 particles a second each for a second and a half:
// more than the window's 4096 kept at once. Only the settings every system has, so the same
// scene runs on any version of the renderer.
void addEffects(dm::World& w) {
  dm::World::Batch batch(w);
  for (int i = 0; i < 6; ++i) {
    dm::SceneObject& o = w.create("Fountain");
    o.setPosition({static_cast<float>(i) * 3.0f - 7.5f, 1.0f, 2.0f});
    auto& p = o.add<dm::ParticleSystem>();
    p.emissionRate = 500.0f;
    p.lifetime = 1.5f;
    p.startSize = 0.3f;
    p.startSpeed = 2.0f;
    p.color = {1.0f, 0.5f, 0.2f, 0.8f};
  }
  dm::SceneObject& canvas = *w.findAny("Canvas");
  const char* labels[] = {"HEALTH 100 %", "AMMO 28 / 180", "GRENADES 3", "CASH 1200", "WAVE 1 / 3", "02 : 25", "+10", "GUN KILLS 4"};
  for (int i = 0; i < 8; ++i) {
    dm::SceneObject& label = w.create("Label", &canvas);
    auto& rect = label.add<dm::UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.offset = {20.0f + static_cast<float>(i % 2) * 900.0f, 80.0f + static_cast<float>(i / 2) * 140.0f};
    rect.size = {300.0f, 40.0f};
    label.add<dm::Text>().text = labels[i];
  }
}

struct RunFigures {
  double seconds;
  long drawCalls;
  long allocations;
};

RunFigures runFrames(int frames, dm::desktop::GraphicsApi api, bool battery, bool effects) {
  dm::WorldOptions options;
  options.echoLog = false;
  dm::World world(options);
  buildScene(world);
  if (effects) addEffects(world);
  std::ostringstream out;
  dm::Console console(world, out);
  dm::desktop::WindowOptions window;
  window.screenshotFile = (std::filesystem::temp_directory_path() / "deadmile-render-bench.png").string();
  window.screenshotFrames = frames;
  window.width = 1280;
  window.height = 720;
  window.graphics = api;
  if (battery)
    window.beforeFrame = [&world](int frame) {
      if (frame != 0) return;
      dm::PlayerOptions next = world.settings().get();
      next.batteryMode = true;
      world.settings().change(next);
    };
  dm::gl::drawCalls = 0;
  const long allocBefore = allocations.load();
  const auto start = std::chrono::steady_clock::now();
  if (dm::desktop::run(world, console, window) != 0) return {-1.0, 0, 0};
  // The window opens on the other kind when one is missing: that would be the wrong figure.
  if (!world.log().contains("drawing with " + std::string(dm::desktop::graphicsTitle(api)))) return {-1.0, 0, 0};
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, dm::gl::drawCalls, allocations.load() - allocBefore};
}

void TwoHundredObjectsInView(benchmark::State& state, dm::desktop::GraphicsApi api, bool battery,
                             bool effects = false) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  constexpr int kShort = 20, kLong = 220;
  for (auto _ : state) {
    // The first run pays for one-time work (the rasteriser compiling its shader variants).
    runFrames(kShort, api, battery, effects);
    const RunFigures a = runFrames(kShort, api, battery, effects);
    const RunFigures b = runFrames(kLong, api, battery, effects);
    if (a.seconds < 0 || b.seconds < 0) {
      state.SkipWithError("no context of this kind here");
      return;
    }
    const double perFrame = (b.seconds - a.seconds) / (kLong - kShort);
    state.SetIterationTime(perFrame);
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    state.counters["draw_calls_per_frame"] = static_cast<double>(b.drawCalls - a.drawCalls) / (kLong - kShort);
    state.counters["allocations_per_frame"] = static_cast<double>(b.allocations - a.allocations) / (kLong - kShort);
  }
}
BENCHMARK_CAPTURE(TwoHundredObjectsInView, gl33, dm::desktop::GraphicsApi::Gl33, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwoHundredObjectsInView, gles30, dm::desktop::GraphicsApi::Gles30, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwoHundredObjectsInView, gl33_battery_scale, dm::desktop::GraphicsApi::Gl33, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwoHundredObjectsInView, gles30_battery_scale, dm::desktop::GraphicsApi::Gles30, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwoHundredObjectsInView, gl33_fight_effects, dm::desktop::GraphicsApi::Gl33, false, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
