#include "zombies/gore/head_handler.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/math/math.h"
#include "zombies/gore/bloody_hole_sfx.h"

namespace dm {

namespace {

// The burst: how hard the fragments are thrown, how far the push reaches, how much it lifts,
// and how far the centre wanders for each fragment so no two fly alike.
constexpr float kBurstPower = 2.0f;
constexpr float kBurstRadius = 2.0f;
constexpr float kBurstLift = 0.1f;
constexpr float kBurstScatter = 0.2f;
// A fragment's blood trail lasts this many game seconds.
constexpr float kTrailMin = 4.0f, kTrailMax = 6.0f;
// The headless body's kick along the shot and up.
constexpr float kHeadKick = 100.0f;
// The curve: every 0.02 real seconds the scale closes a fifth of its way to 0.01 until it is
// down to 0.012, holds for 0.03 game seconds, then closes a tenth of its way to 1.02 until it
// passes 1.
constexpr float kCurveTick = 0.02f;
constexpr float kSlowTarget = 0.01f, kSlowRate = 0.2f, kSlowFloor = 0.012f;
constexpr float kHold = 0.03f;
constexpr float kFastTarget = 1.02f, kFastRate = 0.1f;
constexpr float kNormalStep = 0.02f;

}  // namespace

float slowDownStep(float s) { return s + (kSlowTarget - s) * kSlowRate; }
float speedUpStep(float s) { return s + (kFastTarget - s) * kFastRate; }

void HeadHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  if (state == damaged) {
    showSkin(damagedSkin, true);
    showSkin(healthySkin, false);
    showSkin(headPartialSkin, true);
  } else if (state == fatal && !severs()) {
    // Gore reduced: the head stays on, wounded, and the body falls.
    showSkin(damagedSkin, true);
    showSkin(healthySkin, false);
    Fatality();
  } else if (state == fatal) {
    showSkin(damagedSkin, false);
    showSkin(healthySkin, false);
    showSkin(headPartialSkin, true);
    start(explode(dir));
  }
  baseImpact(pos, dir, normal, state != none);
}

Routine HeadHandler::explode(glm::vec3 hitDirection) {
  co_await nextPhysicsStep();
  if (SceneObject* parts = headParts.get()) {
    parts->setPositionAndRotation(object().position(), object().rotation());
    parts->setActive(true);
    std::vector<RigidBody*> fragments;
    parts->getAllInChildren(fragments);
    const glm::vec3 centre = explosionCenter ? explosionCenter->position() : object().position();
    for (RigidBody* fragment : fragments) {
      fragment->addExplosionForce(kBurstPower, centre + kBurstScatter * random().insideUnitSphere(), kBurstRadius,
                                  kBurstLift, ForceMode::Impulse);
      if (bloodSFX.empty()) continue;
      SceneObject& at = fragment->object();
      // The trail rides on the fragment, where the fragment is.
      if (SceneObject* trail = world().spawn(bloodSFX, at.position(), at.rotation(), &at))
        world().remove(*trail, random().range(kTrailMin, kTrailMax));
    }
  }
  Fatality();
  co_await nextPhysicsStep();
  if (RigidBody* own = object().get<RigidBody>()) own->addForce((hitDirection + math::kUp) * kHeadKick, ForceMode::Impulse);

  // Real-time slow motion. It reads and writes the running scale only: a pause taken meanwhile
  // holds the game still over the curve and is not lifted by it.
  slowMotion_ = true;
  TimeScale& time = world().time();
  Clock& clock = world().clock();
  while (time.running() > kSlowFloor) {
    co_await realSeconds(kCurveTick);
    time.setRunning(slowDownStep(time.running()));
    clock.physicsStepLength = time.running() * kNormalStep;
  }
  co_await seconds(kHold);
  while (time.running() < 1.0f) {
    co_await realSeconds(kCurveTick);
    time.setRunning(speedUpStep(time.running()));
    clock.physicsStepLength = time.running() * kNormalStep;
  }
  endSlowMotion();
}

void HeadHandler::endSlowMotion() {
  if (!slowMotion_) return;
  slowMotion_ = false;
  world().time().setRunning(1.0f);
  world().clock().physicsStepLength = kNormalStep;
}

void HeadHandler::reflect(TypeBuilder<HeadHandler>& t) {
  reflectBase(t);
  t.field("healthySkin", &HeadHandler::healthySkin);
  t.field("damagedSkin", &HeadHandler::damagedSkin);
  t.field("headPartialSkin", &HeadHandler::headPartialSkin);
  t.field("headParts", &HeadHandler::headParts);
  t.field("explosionCenter", &HeadHandler::explosionCenter);
  t.field("bloodSFX", &HeadHandler::bloodSFX);
}

}  // namespace dm
