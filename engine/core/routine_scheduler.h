// Runs the routines of a world. Each started routine is a task: a stack of coroutine frames
// (the innermost is the child being awaited) and what the innermost waits for. The
// scheduler resumes the innermost frame itself and pops finished children (a trampoline).
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace dm {

class Component;
class World;

struct RoutineTask {
  RoutineId id = 0;
  Handle owner;          // the owning component
  Component* ownerPtr = nullptr;
  std::vector<std::coroutine_handle<Routine::promise_type>> frames;
  WaitKind wait = WaitKind::None;
  double until = 0.0;    // game or real time, or the frame / physics-step number to pass
  bool running = false;
  bool stopped = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  RoutineId start(Component& owner, Routine routine);
  void stop(RoutineId id);
  void stopAllOf(const Component& owner);

  // Step 6: routines whose wait is over, and those that waited one frame.
  void resumeFrame();
  // Step 4: routines waiting for the physics step that just ran.
  void resumePhysicsStep();

  std::size_t running() const;
  World& world() { return world_; }

  // Called by the awaiters of the routine currently running.
  void setWait(RoutineTask& task, WaitKind kind, double amount);

 private:
  void run(RoutineTask& task);
  void finish(RoutineTask& task);
  void compact();
  bool due(const RoutineTask& task) const;

  World& world_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;  // start order
  std::vector<std::unique_ptr<RoutineTask>> spare_;
  RoutineId nextId_ = 1;
  int depth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace dm
