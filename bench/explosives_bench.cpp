// Explosives and aim, timed on the real gameplay scene (mission 4's street, no wave of its own):
// a chain of 10 barrels set off so that all ten burst within a second, beside 20 zombies, the
// worst frame of the chain against the median frame of the same scene before it; and the
// nearest-zombie search over 50 zombies against the 50-zombie gameplay frame. Whole-run timing,
// the best of three runs; the last lines are the summary.
//
// On a busy machine one frame in a run can be held up by something else entirely, and the
// worst frame is that frame. DM_BENCH_MIN=K runs the chain K times and prints, beside the
// summary, the worst of the chain's frames each taken at its quickest over the K runs (the
// runs are alike frame for frame): what the chain itself costs, without the machine's noise.
// DM_BENCH_TRACE=1 prints every frame of every run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/media/ui.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/player_damage_receiver.h"
#include "player/find_closest.h"
#include "zombies/metal_barrel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRuns = 3;
constexpr int kStreetMission = 3;
constexpr int kChain = 10;
constexpr float kChainSpacing = 1.05f;  // metres: a piece of each burst lights the next soon enough
constexpr float kQuickFuse = 0.02f;  // ten links lit one from the next: all ten burst inside a second

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Warms the scene up for a second, then the median of `frames` frames, in microseconds.
double medianFrame(dm::World& w, int frames) {
  for (int i = 0; i < 60; ++i) w.step(kFrame);
  std::vector<double> us(static_cast<std::size_t>(frames));
  for (double& t : us) {
    const auto s = Clock::now();
    w.step(kFrame);
    t = microsSince(s);
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

std::unique_ptr<dm::World> street() {
  dm::WorldOptions options;
  options.echoLog = false;
  auto w = std::make_unique<dm::World>(options);
  dm::content::registerContent(*w);
  w->store().setInt("SelectedLevel", kStreetMission);
  w->loadSceneNow("GamePlay");
  if (auto* s = w->findAny("Spawner")) s->get<dm::Spawner>()->totalspawn = 0;
  w->step(kFrame);
  w->find("ObjectiveDGStart")->get<dm::Button>()->press();
  w->step(kFrame);
  if (auto* h = w->findWithTag("Player")->get<dm::StandInPlayerHealth>()) h->health = 1'000'000;
  return w;
}

void spawnZombies(dm::World& w, int count, float nearZ, float farZ, std::uint64_t seed) {
  const dm::SceneObject& start = *w.findAny("PlayerPos" + std::to_string(kStreetMission));
  dm::Random random(seed);
  const char* kinds[] = {"Walker", "Runner", "Heavy"};
  dm::FindClosest* finder = dm::FindClosest::instance.get();
  for (int i = 0; i < count; ++i) {
    const glm::vec3 local{random.range(-5.0f, 5.0f), 0.0f, -random.range(nearZ, farZ)};
    dm::SceneObject* z = w.spawn(kinds[i % 3], start.transformPoint(local), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    z->get<dm::AiAgent>()->Alert();
    if (finder) finder->allEnemiesList.emplace_back(z);
  }
}

struct ChainResult {
  double median = 0.0, worst = 0.0;
  int burst = 0;
  double span = 0.0;  // game seconds from the first burst to the last
  std::vector<double> frames;  // each frame of the chain, microseconds
};

ChainResult chainRun() {
  auto w = street();
  const dm::SceneObject& start = *w->findAny("PlayerPos" + std::to_string(kStreetMission));
  std::vector<dm::MetalBarrel*> chain;
  for (int i = 0; i < kChain; ++i) {
    const glm::vec3 local{-4.5f + kChainSpacing * static_cast<float>(i), 0.0f, -30.0f};
    dm::SceneObject* b = w->spawn("Barrel", start.transformPoint(local), start.rotation());
    auto* barrel = b->get<dm::MetalBarrel>();
    barrel->BurningTime = kQuickFuse;
    chain.push_back(barrel);
  }
  spawnZombies(*w, 20, 26.0f, 40.0f, 7);
  ChainResult r;
  r.median = medianFrame(*w, 240);
  chain.front()->DestroyTheBarrel();
  double first = -1.0, last = -1.0;
  for (int f = 0; f < 240; ++f) {
    const int before = r.burst;
    const auto s = Clock::now();
    w->step(kFrame);
    const double us = microsSince(s);
    r.worst = std::max(r.worst, us);
    r.frames.push_back(us);
    r.burst = 0;
    for (const dm::MetalBarrel* b : chain) r.burst += b->exploded ? 1 : 0;
    if (std::getenv("DM_BENCH_TRACE")) std::printf("frame %d: %.0f us, %d burst\n", f, us, r.burst);
    if (r.burst > before) {
      if (first < 0) first = w->clock().gameTime;
      last = w->clock().gameTime;
    }
  }
  r.span = last - first;
  return r;
}

struct NearestResult {
  double frame = 0.0, search = 0.0;
};

NearestResult nearestRun() {
  auto w = street();
  spawnZombies(*w, 50, 20.0f, 110.0f, 11);
  const double frame = medianFrame(*w, 300);
  dm::FindClosest& finder = *dm::FindClosest::instance.get();
  constexpr int kSearches = 20000;
  const auto s = Clock::now();
  for (int i = 0; i < kSearches; ++i) finder.findNearest();
  return {frame, microsSince(s) / kSearches};
}

// The chain's frames each at its quickest over `runs` runs, and the calm median at its least.
void quickestFrames(int runs) {
  std::vector<double> quickest;
  double median = 0.0;
  for (int r = 0; r < runs; ++r) {
    const ChainResult c = chainRun();
    if (quickest.empty()) {
      quickest = c.frames;
      median = c.median;
    }
    for (std::size_t f = 0; f < quickest.size() && f < c.frames.size(); ++f) quickest[f] = std::min(quickest[f], c.frames[f]);
    median = std::min(median, c.median);
  }
  const auto worst = std::max_element(quickest.begin(), quickest.end());
  std::printf("barrel chain, each frame at its quickest over %d runs: median frame before it %.0f us, worst frame %.0f us "
              "(frame %d): %.2f times\n",
              runs, median, *worst, static_cast<int>(worst - quickest.begin()), *worst / median);
}

}  // namespace

int main() {
  if (const char* runs = std::getenv("DM_BENCH_MIN")) quickestFrames(std::max(1, std::atoi(runs)));
  ChainResult chain;
  NearestResult nearest;
  for (int r = 0; r < kRuns; ++r) {
    const ChainResult c = chainRun();
    if (r == 0 || c.worst / c.median < chain.worst / chain.median) chain = c;
    const NearestResult n = nearestRun();
    if (r == 0 || n.search / n.frame < nearest.search / nearest.frame) nearest = n;
  }
  std::printf("barrel chain: %d of %d burst within %.2f s of game time beside 20 zombies\n", chain.burst, kChain, chain.span);
  std::printf("barrel chain: median frame before it %.0f us, worst frame of it %.0f us: %.2f times (target at most 3)\n",
              chain.median, chain.worst, chain.worst / chain.median);
  std::printf("nearest search over 50 zombies: %.2f us, %.3f%% of the 50-zombie frame's %.0f us (target at most 2%%)\n",
              nearest.search, 100.0 * nearest.search / nearest.frame, nearest.frame);
  return 0;
}
