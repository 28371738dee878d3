// The game clock: the frame's and the physics step's times (scaled and real), time since the
// scene loaded, real time since start, and the frame count. The scale they run at has one owner,
// TimeScale (engine/core/time_scale.h), reached as World::time().
#pragma once

#include <cstdint>

namespace dm {

struct Clock {
  float physicsStepLength = 0.02f;  // seconds of game time per physics step; settable while running
  float maxFrameTime = 1.0f / 3.0f;  // a longer real frame (a stall, a breakpoint) is clamped to this

  float frameTime = 0.0f;          // this frame's game seconds (real × time scale)
  float realFrameTime = 0.0f;      // this frame's real seconds, clamped
  double gameTime = 0.0;           // game seconds since start
  double sceneTime = 0.0;          // game seconds since the current scene loaded
  double realTime = 0.0;           // real seconds since start
  std::uint64_t frameCount = 0;    // frames begun so far; the first frame is 1
  std::uint64_t physicsStepCount = 0;
  bool inPhysicsStep = false;

  // What a "delta time" means where the caller runs: the step length inside a physics step,
  // the frame's game time otherwise.
  float deltaTime() const { return inPhysicsStep ? physicsStepLength : frameTime; }
  float physicsStepTime() const { return physicsStepLength; }
};

}  // namespace dm
