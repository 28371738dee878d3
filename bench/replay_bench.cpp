// What recording costs: mission 4's street with its wave chasing the player, who walks and
// fires, stepped bare and then with a recording attached (each frame's digest, the inputs, the
// file), with the full state hash and the per-frame digest alone timed beside it and the heap
// allocations per frame counted. Then the recorded run played back with --replay's code, against the clock. The best
// of three runs is reported.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_digest.h"
#include "app/replay.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

#include "bench/allocation_counter.h"
#include "bench/frame_timing.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 1200;      // 20 s: the near zombies arrive and strike
constexpr int kRuns = 3;
constexpr int kStreetMission = 3;  // mission 4: a 130 m street

struct Run {
  std::unique_ptr<dm::World> world;
  std::unique_ptr<dm::app::Recorder> recorder;
};

Run street(const std::filesystem::path* recording) {
  Run run;
  dm::WorldOptions options;
  options.echoLog = false;
  run.world = std::make_unique<dm::World>(options);
  dm::World& w = *run.world;
  w.store().setInt("SelectedLevel", kStreetMission);
  if (recording) run.recorder = std::make_unique<dm::app::Recorder>(w, dm::app::Options{});
  dm::content::registerContent(w);
  w.loadSceneNow("GamePlay");
  std::string why;
  if (recording && !run.recorder->start(*recording, why)) std::fprintf(stderr, "replay_bench: %s\n", why.c_str());
  w.step(kFrame);  // the start dialog comes up with the first frame
  if (dm::SceneObject* startButton = w.find("ObjectiveDGStart")) startButton->get<dm::Button>()->press();
  w.controls().setAxis("Vertical", 1.0f);
  return run;
}

// The player walks on and fires in bursts, turning a little: the inputs a recording writes.
void play(dm::World& w, int& frame) {
  if (frame % 30 == 0) w.controls().hold("Fire1");
  if (frame % 30 == 12) w.controls().release("Fire1");
  if (frame % 45 == 0) w.controls().setAxis("LookX", frame % 90 == 0 ? 1.5f : -1.5f);
  ++frame;
  w.step(kFrame);
}

FrameTiming bestOf(const std::vector<FrameTiming>& runs) {
  FrameTiming best = runs.front();
  for (const FrameTiming& t : runs)
    if (t.median < best.median) best = t;
  return best;
}

}  // namespace

int main() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "deadmile-replay-bench.rec";
  std::vector<FrameTiming> bare, recorded, hashOnly, digestOnly;
  double replaySeconds = 1e9;
  int replayCode = -1;
  std::uintmax_t bytes = 0;
  for (int r = 0; r < kRuns; ++r) {
    {
      Run run = street(nullptr);
      int frame = 0;
      bare.push_back(timeFrames(kWarmUpFrames, kFrames, gAllocations, [&] { play(*run.world, frame); }));
      hashOnly.push_back(timeFrames(0, 200, gAllocations, [&] { (void)dm::stateHash(*run.world); }));
      dm::app::FrameDigest digest;
      digestOnly.push_back(timeFrames(10, 200, gAllocations, [&] { (void)digest(*run.world); }));
    }
    {
      Run run = street(&file);
      int frame = 0;
      recorded.push_back(timeFrames(kWarmUpFrames, kFrames, gAllocations, [&] { play(*run.world, frame); }));
      std::uint64_t hash = 0;
      std::string why;
      if (!run.recorder->finish(hash, why)) std::fprintf(stderr, "replay_bench: %s\n", why.c_str());
      bytes = std::filesystem::file_size(file);
    }
    dm::app::Options options;
    options.replay = file;
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    replayCode = dm::app::runReplay(options, out, err);
    replaySeconds = std::min(replaySeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (replayCode != 0) std::fprintf(stderr, "%s", err.str().c_str());
  }
  std::filesystem::remove(file);
  const FrameTiming b = bestOf(bare), rec = bestOf(recorded), h = bestOf(hashOnly), d = bestOf(digestOnly);
  const int frames = kWarmUpFrames + kFrames;
  std::printf("street frame, bare:      median %7.1f us  p99 %7.1f us  %.2f allocations/frame\n", b.median, b.p99,
              b.allocationsPerFrame);
  std::printf("street frame, recorded:  median %7.1f us  p99 %7.1f us  %.2f allocations/frame\n", rec.median, rec.p99,
              rec.allocationsPerFrame);
  std::printf("state hash alone:        median %7.1f us  p99 %7.1f us  %.2f allocations\n", h.median, h.p99,
              h.allocationsPerFrame);
  std::printf("frame digest alone:      median %7.1f us  p99 %7.1f us  %.2f allocations\n", d.median, d.p99,
              d.allocationsPerFrame);
  std::printf("recording: %d frames in %ju bytes (%.1f bytes a frame)\n", frames, bytes,
              static_cast<double>(bytes) / frames);
  std::printf("replay of it: %.3f s wall for %.1f s of game (%.0fx real time), exit code %d\n", replaySeconds,
              frames * kFrame, frames * kFrame / replaySeconds, replayCode);
  return replayCode;
}
