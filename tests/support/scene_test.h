// The scene test context: a world with an in-memory store (or a data folder of its own),
// stepped at a fixed frame time, and a recording component that logs every moment it sees.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/routine_scheduler.h"

namespace dm::test {

class SceneTest {
 public:
  explicit SceneTest(float frameTime = 1.0f / 60.0f, std::uint64_t seed = 1);
  // With a data folder: the store persists there (see TempDir).
  SceneTest(const std::filesystem::path& dataDir, float frameTime = 1.0f / 60.0f, std::uint64_t seed = 1);

  World& world() { return *world_; }
  SceneObject& make(std::string name, SceneObject* parent = nullptr) {
    return world_->create(std::move(name), parent);
  }
  void frames(int n);
  // Steps frames until `s` seconds of real (unscaled) time have passed.
  void seconds(double s);
  float frameTime() const { return frameTime_; }

 private:
  std::unique_ptr<World> world_;
  float frameTime_;
};

// A bare world that keeps its log lines to itself (no echo to standard error): for tests that
// load the game's own scenes and read the log.
std::unique_ptr<World> quietWorld();

// A folder under the system's temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Appends "<label>:<moment>" to a shared list for every moment it sees.
class Recorder : public Component {
  DM_COMPONENT(Recorder)
 public:
  Recorder(std::vector<std::string>& out, std::string label) : out_(out), label_(std::move(label)) {}

  void onCreate() override { note("create"); }
  void onActivate() override { note("activate"); }
  void onStart() override { note("start"); }
  void onFrame() override { note("frame"); }
  void onPhysicsStep() override { note("physics"); }
  void onTap() override { note("tap"); }
  void onDeactivate() override { note("deactivate"); }
  void onRemove() override { note("remove"); }

  void note(const std::string& moment) { out_.push_back(label_ + ":" + moment); }

 private:
  std::vector<std::string>& out_;
  std::string label_;
};

}  // namespace dm::test
