/*
 * Carries coroutines from start to destruction. start wraps a routine in a task and runs it to its
 * first wait; the awaiters write onto the task what it waits for, and resumeFrame or
 * resumePhysicsStep runs it again once that is due. A task owns its frames, and finish destroys
 * those that are left. A finished task stays in tasks_ with no frames until compact, which the
 * resume calls reach only at depth 0, so loops over tasks_ keep their indices while routines start
 * and stop others.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

void Routine::await_suspend(Handle parent) {
  RoutineTask* task = parent.promise().task;
  // The task owns the child from here. Without the release, the awaited Routine's destructor would
  // destroy the same frame again.
  Handle child = release();
  child.promise().task = task;
  task->frames.push_back(child);
  // Tells run to go on with the new top frame instead of leaving its loop.
  task->wait = WaitKind::Immediate;
}

void WaitFor::await_suspend(Routine::Handle h) const {
  RoutineTask* task = h.promise().task;
  // ownerPtr is still set: finish clears it, and a running task is finished only after its frame
  // has suspended.
  World& world = task->ownerPtr->world();
  world.routines().setWait(*task, kind, amount);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& task : tasks_)
    for (auto frame : task->frames) frame.destroy();
}

// Stores an absolute deadline: 2 seconds asked for at game time 5 gives until = 7. Frames and
// physics steps store the current count, and the count must pass it, so a wait made in frame 10
// ends in frame 11 at the earliest.
void RoutineScheduler::setWait(RoutineTask& task, WaitKind kind, double amount) {
  const Clock& clock = world_.clock();
  task.wait = kind;
  switch (kind) {
    case WaitKind::GameSeconds: task.until = clock.gameTime + amount; break;
    case WaitKind::RealSeconds: task.until = clock.realTime + amount; break;
    case WaitKind::Frame: task.until = static_cast<double>(clock.frameCount); break;
    case WaitKind::PhysicsStep: task.until = static_cast<double>(clock.physicsStepCount); break;
    default: break;
  }
}

// --- Routine frames ---------------------------------------------------------------------------

namespace {
// Frames are kept by size in steps of 64 bytes, up to 1 KiB; larger ones go straight to the heap.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameSizes = 16;

// Entry n heads a linked list of free blocks of (n + 1) × 64 bytes. The link sits in the first
// bytes of the free block itself, so the lists need no memory of their own.
struct FramePool {
  std::array<void*, kFrameSizes> free{};
  ~FramePool() {
    for (void* head : free)
      while (head) {
        void* next = *static_cast<void**>(head);
        ::operator delete(head);
        head = next;
      }
  }
};
thread_local FramePool framePool;

// Returns a number of steps, not bytes: 64 gives 1, 65 gives 2, 1024 gives 16, and 1025 gives 17,
// which is past the pool.
std::size_t frameSize(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t steps = frameSize(size);
  if (steps == 0 || steps > kFrameSizes) return ::operator new(size);
  void*& head = framePool.free[steps - 1];
  if (void* frame = head) {
    head = *static_cast<void**>(frame);
    return frame;
  }
  // Allocates the rounded size, so the block fits any later frame of its class: a 100-byte frame
  // gets 128 bytes.
  return ::operator new(steps * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t steps = frameSize(size);
  if (steps == 0 || steps > kFrameSizes) {
    ::operator delete(frame);
    return;
  }
  void*& head = framePool.free[steps - 1];
  *static_cast<void**>(frame) = head;
  head = frame;
}

// Returns 0 if nothing was started; real ids begin at 1. The id may belong to a routine that has
// already finished, if it never had to wait.
RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.object().activeInHierarchy()) {
    owner.world().log().warning("routine not started: object \"" + owner.object().name() +
                                "\" is inactive (show it before starting its routines)");
    return 0;
  }
  std::unique_ptr<RoutineTask> task;
  if (!spare_.empty()) {
    task = std::move(spare_.back());
    spare_.pop_back();
    auto frames = std::move(task->frames);  // keeps its room: a reused task allocates nothing
    frames.clear();
    *task = RoutineTask{};
    task->frames = std::move(frames);
  } else {
    task = std::make_unique<RoutineTask>();
  }
  task->id = nextId_++;
  task->owner = owner.handle();
  task->ownerPtr = &owner;
  auto frame = routine.release();
  frame.promise().task = task.get();
  task->frames.push_back(frame);
  RoutineTask& ref = *task;
  tasks_.push_back(std::move(task));
  // Counted before run, since a routine that ends at once has the count lowered again by finish.
  ++owner.routines_;
  run(ref);  // up to its first wait, as the caller expects
  return ref.id;
}

void RoutineScheduler::run(RoutineTask& task) {
  task.running = true;
  ++depth_;
  while (!task.stopped && !task.frames.empty()) {
    auto frame = task.frames.back();
    // Reset so that the value read after resume was set by this resume.
    task.wait = WaitKind::None;
    frame.resume();
    if (frame.done()) {
      if (frame.promise().error) {
        try {
          std::rethrow_exception(frame.promise().error);
        } catch (const std::exception& e) {
          world_.log().error(std::string("routine stopped by an exception: ") + e.what());
        } catch (...) {
          world_.log().error("routine stopped by an unknown exception");
        }
        // The exception does not reach an awaiting parent: the whole chain ends, and finish
        // destroys its frames, this one included.
        task.stopped = true;
        break;
      }
      // final_suspend leaves the finished frame suspended, so it has to be destroyed by hand.
      frame.destroy();
      task.frames.pop_back();
      continue;  // the parent goes on at once
    }
    if (task.wait != WaitKind::Immediate) break;  // waiting; an Immediate wait means a child was pushed
  }
  --depth_;
  task.running = false;
  if (task.stopped || task.frames.empty()) finish(task);
}

void RoutineScheduler::finish(RoutineTask& task) {
  for (auto frame : task.frames) frame.destroy();
  task.frames.clear();
  if (task.ownerPtr) {
    // Looked up by handle because the owner may be gone by now; ownerPtr only tells whether this
    // task is still counted.
    if (Component* owner = HandleTable<Component>::instance().resolve(task.owner)) --owner->routines_;
  }
  task.ownerPtr = nullptr;
  task.owner = {};
  task.stopped = true;
  task.wait = WaitKind::None;
  needsCompact_ = true;
}

// An id that is unknown or already finished does nothing.
void RoutineScheduler::stop(RoutineId id) {
  for (auto& task : tasks_) {
    if (task->id != id || task->frames.empty()) continue;
    if (task->running) {
      task->stopped = true;  // the frame is executing: destroyed once it suspends
    } else {
      task->stopped = true;
      finish(*task);
    }
    return;
  }
}

void RoutineScheduler::stopAllOf(const Component& owner) {
  if (owner.routines_ == 0) return;
  for (auto& task : tasks_) {
    if (task->frames.empty() || !(task->owner == owner.handle())) continue;
    task->stopped = true;
    if (!task->running) finish(*task);
  }
}

bool RoutineScheduler::due(const RoutineTask& task) const {
  const Clock& clock = world_.clock();
  switch (task.wait) {
    // The tolerance absorbs rounding: ten additions of 0.1 fall just short of 1.0 and would
    // otherwise cost one more frame.
    case WaitKind::GameSeconds: return clock.gameTime >= task.until - 1e-9;
    case WaitKind::RealSeconds: return clock.realTime >= task.until - 1e-9;
    case WaitKind::Frame: return static_cast<double>(clock.frameCount) > task.until;
    // PhysicsStep ends up here too, so resumeFrame never wakes it; resumePhysicsStep makes its own
    // test.
    default: return false;
  }
}

void RoutineScheduler::resumeFrame() {
  // Routines started while this runs wait for a later frame: only those present now are due.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.frames.empty() || task.stopped || task.running) continue;
    if (!due(task)) continue;
    run(task);
  }
  if (depth_ == 0 && needsCompact_) compact();
}

void RoutineScheduler::resumePhysicsStep() {
  const std::size_t count = tasks_.size();
  const double step = static_cast<double>(world_.clock().physicsStepCount);
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.frames.empty() || task.stopped || task.running) continue;
    if (task.wait != WaitKind::PhysicsStep || step <= task.until) continue;
    run(task);
  }
  if (depth_ == 0 && needsCompact_) compact();
}

// Moves live tasks forward in start order: live, finished, live becomes live, live. Finished ones
// go to spare_ for start to reuse, up to 256; the rest are freed.
void RoutineScheduler::compact() {
  needsCompact_ = false;
  auto keep = tasks_.begin();
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if ((*it)->frames.empty()) {
      if (spare_.size() < 256) spare_.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  tasks_.erase(keep, tasks_.end());
}

std::size_t RoutineScheduler::running() const {
  return static_cast<std::size_t>(std::count_if(
      tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->frames.empty(); }));
}

}  // namespace dm
