#include "player/head_bob.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"

namespace dm {

namespace {
constexpr float kPi = 3.14159265f;
// Slower than this (metres a second) the player counts as standing: no bob.
constexpr float kMoving = 0.3f;
}  // namespace

void HeadBob::onStart() {
  animator_ = object().get<Animator>();
  rest_ = object().localPosition();
}

void HeadBob::onFrame() {
  const float dt = clock().frameTime;
  const Animator* a = animator_.get();
  if (!a || dt <= 0.0f) return;
  const float speed = a->getFloat("speed");
  float target = 0.0f;
  // With reduced motion the head stays at rest: no bob at all.
  const bool still = world().settings().get().reduceMotion;
  if (!still && a->getBool("grounded") && speed > kMoving && stride > 0.0f) {
    phase_ = std::fmod(phase_ + speed / stride * kPi * dt, 2.0f * kPi);
    target = -amplitude * std::abs(std::sin(phase_));
  }
  dip_ = math::lerp(dip_, target, dt * settle);
  object().setLocalPosition(rest_ + glm::vec3(0.0f, dip_, 0.0f));
}

void HeadBob::reflect(TypeBuilder<HeadBob>& t) {
  t.field("amplitude", &HeadBob::amplitude);
  t.field("stride", &HeadBob::stride);
  t.field("settle", &HeadBob::settle);
}

}  // namespace dm
