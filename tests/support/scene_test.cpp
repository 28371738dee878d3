/*
 * Builds worlds with the log echo off, steps them by a fixed frame time, and hands out temporary
 * folders that last as long as their object.
 */
#include "tests/support/scene_test.h"

#include <atomic>
#include <random>

#include <unistd.h>

namespace dm::test {

SceneTest::SceneTest(float frameTime, std::uint64_t seed) : frameTime_(frameTime) {
  WorldOptions options;
  options.seed = seed;
  options.echoLog = false;
  world_ = std::make_unique<World>(options);
}

SceneTest::SceneTest(const std::filesystem::path& dataDir, float frameTime, std::uint64_t seed)
    : frameTime_(frameTime) {
  WorldOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  options.echoLog = false;
  world_ = std::make_unique<World>(options);
}

void SceneTest::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(frameTime_);
}

void SceneTest::seconds(double s) {
  // The 1e-9 slack absorbs rounding in the summed frame times, so a total a hair short of the
  // target does not cost an extra frame.
  const double end = world_->clock().realTime + s - 1e-9;
  while (world_->clock().realTime < end) world_->step(frameTime_);
}

std::unique_ptr<World> quietWorld() {
  WorldOptions options;
  options.echoLog = false;
  return std::make_unique<World>(options);
}

TempDir::TempDir() {
  // The process id keeps folders of parallel test runs apart; the counter does so within one run.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("deadmile-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace dm::test
