// Timing whole frames: warm up, then time each step and count the heap allocations made
// meanwhile (with the counter of bench/allocation_counter.h), and keep the best of a few runs,
// the figure to compare on a busy machine.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

struct FrameTiming {
  double median = 0.0, p99 = 0.0;  // microseconds
  double allocationsPerFrame = 0.0;
};

template <class StepFn>
FrameTiming timeFrames(int warmUpFrames, int frames, const std::atomic<long>& allocations, StepFn&& step) {
  for (int i = 0; i < warmUpFrames; ++i) step();
  std::vector<double> us(static_cast<std::size_t>(frames));
  const long allocationsBefore = allocations.load();
  for (double& t : us) {
    const auto start = std::chrono::steady_clock::now();
    step();
    t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  FrameTiming out;
  out.allocationsPerFrame = static_cast<double>(allocations.load() - allocationsBefore) / frames;
  std::sort(us.begin(), us.end());
  out.median = us[us.size() / 2];
  out.p99 = us[us.size() * 99 / 100];
  return out;
}

// The run with the lowest median.
inline FrameTiming best(const std::vector<FrameTiming>& runs) {
  return *std::min_element(runs.begin(), runs.end(),
                           [](const FrameTiming& a, const FrameTiming& b) { return a.median < b.median; });
}
