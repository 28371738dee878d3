// Routines: C++20 coroutines owned by a component. A routine runs some steps, waits (game
// seconds, real seconds, one frame, the next physics step, or another routine it starts
// with co_await) and continues. The scheduler resumes the innermost frame itself (a
// trampoline): await_suspend never returns a handle, so deep chains of child routines do not
// grow the stack under sanitizers or at -O0.
//
//   dm::Routine Delay() { co_await dm::seconds(2.0f); loading = true; }
//   ... start(Delay());
//
// Never give a coroutine lambda captures: the closure dies before the frame does. Use member
// functions, or free functions taking their inputs by value.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace dm {

struct RoutineTask;

enum class WaitKind : std::uint8_t { None, Immediate, GameSeconds, RealSeconds, Frame, PhysicsStep };

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames come from per-size free lists: a routine started every shot (a muzzle flash, a
    // case's ejection) reuses the frame of the last one instead of going to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // co_await child(): the child runs at once, inside the same task, and the parent continues
  // when the child has finished.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// What a routine can wait for. Game seconds stand still while the time scale is 0; real
// seconds, frames and (scaled) physics steps follow their own clocks.
struct WaitFor {
  WaitKind kind;
  double amount;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitFor seconds(double gameSeconds) { return {WaitKind::GameSeconds, gameSeconds}; }
inline WaitFor realSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitFor nextFrame() { return {WaitKind::Frame, 0.0}; }
inline WaitFor nextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0}; }

using RoutineId = std::uint64_t;

}  // namespace dm
