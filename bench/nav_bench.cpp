// Navigation costs, side by side. Building the navigation mesh of a 300 m street route
// (road, kerbs, pavements, building fronts, parked cars and wrecks), and a crowd step with
// the copy of positions to objects against a bare dtCrowd::update on an identical crowd, at
// 10, 25 and 50 agents walking down the street.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <DetourCrowd.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr float kLength = 300.0f;
constexpr float kFrame = 1.0f / 60.0f;

void box(dm::World& w, const char* kind, int i, glm::vec3 pos, glm::vec3 size, float yaw = 0.0f) {
  std::string name = kind;
  name += std::to_string(i);
  dm::SceneObject& o = w.create(name);
  o.setPosition(pos);
  o.setEulerAngles({0, yaw, 0});
  o.add<dm::BoxCollider>().size = size;
}

std::unique_ptr<dm::World> street() {
  dm::WorldOptions options;
  options.echoLog = false;
  auto w = std::make_unique<dm::World>(options);
  w->subsystem<dm::PhysicsWorld>();
  dm::Random random(3);
  dm::World::Batch batch(*w);
  // Road 8 m wide along -Z, pavements 3 m on each side raised 15 cm, building fronts beyond.
  box(*w, "Road", 0, {0, -0.5f, -kLength / 2}, {8, 1, kLength});
  for (int side = -1; side <= 1; side += 2) {
    box(*w, "Pavement", side, {side * 5.5f, -0.35f, -kLength / 2}, {3, 1, kLength});
    for (int b = 0; b < 30; ++b)
      box(*w, "Building", side * 100 + b, {side * 10.0f, 4.0f, -5.0f - b * 10.0f},
          {6, 8, random.range(7.0f, 9.8f)});
  }
  // Parked cars and wrecks across the road, every few metres.
  for (int c = 0; c < 60; ++c)
    box(*w, "Car", c, {random.range(-3.0f, 3.0f), 0.7f, -4.0f - c * 4.9f}, {1.8f, 1.4f, 4.2f},
        random.range(-30.0f, 30.0f));
  return w;
}

void BM_BuildStreetNavMesh(benchmark::State& state) {
  auto w = street();
  dm::Navigation& nav = w->subsystem<dm::Navigation>();
  nav.settings.watershedRegions = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(nav.build());
  state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildStreetNavMesh)->Unit(benchmark::kMillisecond)->ArgName("watershed")->Arg(0)->Arg(1);

// A street with `n` agents at its start, all sent to its far end.
struct Crowd {
  std::unique_ptr<dm::World> world;
  dm::Navigation* nav = nullptr;
  explicit Crowd(int n) : world(street()) {
    nav = &world->subsystem<dm::Navigation>();
    nav->build();
    dm::Random random(5);
    for (int i = 0; i < n; ++i) {
      dm::World::Batch batch(*world);
      std::string name = "Zombie";
      name += std::to_string(i);
      dm::SceneObject& o = world->create(name);
      o.setPosition({random.range(-3.0f, 3.0f), 0, random.range(-2.0f, -20.0f)});
      auto& a = o.add<dm::NavAgent>();
      a.radius = 0.4f;
      a.setDestination({random.range(-3.0f, 3.0f), 0, -kLength + 5.0f});
    }
    // Past the first path requests, into steady walking.
    for (int i = 0; i < 30; ++i) nav->update(kFrame);
  }
};

void BM_BareCrowdUpdate(benchmark::State& state) {
  Crowd c(static_cast<int>(state.range(0)));
  dtCrowd& crowd = *c.nav->crowd();
  for (auto _ : state) crowd.update(kFrame, nullptr);
}
// A fixed number of frames (20 s of walking, about 70 m, short of the far end), so both runs
// go through the same crowd states.
constexpr int kFrames = 1200;

void BM_NavigationUpdate(benchmark::State& state) {
  Crowd c(static_cast<int>(state.range(0)));
  for (auto _ : state) c.nav->update(kFrame);
}
// Registered in pairs so each comparison runs close together in time; the minimum over the
// repetitions is the figure to compare on a busy machine.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
void crowdPair(int agents) {
  benchmark::RegisterBenchmark(("BM_BareCrowdUpdate/" + std::to_string(agents)).c_str(), BM_BareCrowdUpdate)
      ->Arg(agents)->Iterations(kFrames)->Repetitions(5)->ComputeStatistics("min", fastest);
  benchmark::RegisterBenchmark(("BM_NavigationUpdate/" + std::to_string(agents)).c_str(), BM_NavigationUpdate)
      ->Arg(agents)->Iterations(kFrames)->Repetitions(5)->ComputeStatistics("min", fastest);
}

}  // namespace

int main(int argc, char** argv) {
  for (int agents : {10, 25, 50}) crowdPair(agents);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
