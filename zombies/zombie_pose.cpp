#include "zombies/zombie_pose.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "packages/zombieai/ai_director.h"

namespace dm {

namespace {

constexpr float kTau = 6.2831853f;

using J = ZombieJoint;
constexpr J kParent[] = {J::Count,        J::Body,          J::Torso,         J::Torso,        J::Torso,
                         J::UpperArmLeft, J::UpperArmRight, J::LowerArmLeft,  J::LowerArmRight, J::Body,
                         J::Body,         J::UpperLegLeft,  J::UpperLegRight};
static_assert(std::size(kParent) == static_cast<std::size_t>(J::Count));

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

const char* jointName(ZombieJoint j) {
  switch (j) {
    case ZombieJoint::Body: return "Body";
    case ZombieJoint::Torso: return "Torso";
    case ZombieJoint::Head: return "Head";
    case ZombieJoint::UpperArmLeft: return "UpperArmLeft";
    case ZombieJoint::UpperArmRight: return "UpperArmRight";
    case ZombieJoint::LowerArmLeft: return "LowerArmLeft";
    case ZombieJoint::LowerArmRight: return "LowerArmRight";
    case ZombieJoint::HandLeft: return "HandLeft";
    case ZombieJoint::HandRight: return "HandRight";
    case ZombieJoint::UpperLegLeft: return "UpperLegLeft";
    case ZombieJoint::UpperLegRight: return "UpperLegRight";
    case ZombieJoint::LowerLegLeft: return "LowerLegLeft";
    case ZombieJoint::LowerLegRight: return "LowerLegRight";
    case ZombieJoint::Count: break;
  }
  return "?";
}

void ZombiePose::onStart() {
  animation_ = object().get<AnimationPlayer>();
  std::array<glm::vec3, kJoints> rest{};
  for (int i = 1; i < kJoints; ++i) {
    SceneObject* part = object().findChild(jointName(static_cast<ZombieJoint>(i)));
    joints_[static_cast<std::size_t>(i)] = part;
    if (part) rest[static_cast<std::size_t>(i)] = part->localPosition();
  }
  for (int i = 1; i < kJoints; ++i)
    offset_[static_cast<std::size_t>(i)] = rest[static_cast<std::size_t>(i)] - rest[static_cast<std::size_t>(kParent[i])];
  turn_.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  sway_ = random().range(0.0f, 1.0f);
  frameSlot_ = random().range(0, std::max(1, farFrames));
}

void ZombiePose::set(ZombieJoint j, float pitch, float yaw, float roll) {
  turn_[static_cast<std::size_t>(j)] = math::fromEuler({pitch, yaw, roll});
}

void ZombiePose::onFrame() {
  const AnimationPlayer* a = animation_.get();
  if (!a || clock().frameTime <= 0.0f) return;
  // A clip that has run out holds its last pose: set once, then nothing moves (a body lying
  // in the street costs the physics nothing).
  if (!a->isPlaying()) {
    if (held_) return;
    held_ = true;
  } else {
    held_ = false;
    if (farFrames > 1 && clock().frameCount % static_cast<std::uint64_t>(farFrames) != static_cast<std::uint64_t>(frameSlot_)) {
      AiDirector* director = world().findSubsystem<AiDirector>();
      const SceneObject* player = director ? director->player() : nullptr;
      if (player) {
        const glm::vec3 d = player->position() - object().position();
        if (glm::dot(d, d) > farDistance * farDistance) return;
      }
    }
  }
  const std::string_view clip = a->current();
  const AnimationClip* c = a->find(clip);
  const float length = c && c->length > 0.0f ? c->length : 1.0f;
  const float t = a->time() / length;  // 0 to 1 through the clip
  const float cycle = std::sin((t + sway_) * kTau);
  const float counter = std::cos((t + sway_) * kTau);

  // Pitch is about the figure's right (+X): positive swings a hanging part's lower end forward
  // (-Z) and tips an upright part's top back. `torso` and `head` are leans forward, `body` the
  // fall backwards.
  float legSwing = 0.0f, knee = 0.0f, arms = armReach, armSpread = 0.0f, elbow = -10.0f;
  float torso = stoop, torsoTwist = 0.0f, head = 5.0f, body = 0.0f;
  if (clip == "walk" || clip == "run") {
    const float swing = clip == "run" ? stride * 1.5f : stride;
    legSwing = swing * cycle;
    knee = std::max(0.0f, -swing * 1.2f * counter);
    arms = armReach + 8.0f * counter;
    torso = stoop + (clip == "run" ? 10.0f : 0.0f);
    torsoTwist = 6.0f * cycle;
  } else if (clip == "attack") {
    // Up over three quarters of the clip, then down hard.
    const float raise = t < 0.75f ? smooth(t / 0.75f) : 1.0f - smooth((t - 0.75f) / 0.25f);
    arms = armReach + (swingDegrees - armReach) * raise;
    elbow = -25.0f * raise;
    torso = stoop - 15.0f * raise + (t >= 0.75f ? 25.0f : 0.0f);
  } else if (clip == "stagger") {
    const float reel = std::sin(std::clamp(t, 0.0f, 1.0f) * 3.14159f);
    torso = stoop - 30.0f * reel;
    head = 5.0f - 30.0f * reel;
    arms = armReach * (1.0f - 0.6f * reel);
    armSpread = 30.0f * reel;
  } else if (clip == "block") {
    arms = 110.0f;
    elbow = -70.0f;
    armSpread = -20.0f;
    torso = stoop - 5.0f;
  } else if (clip == "death") {
    // Backwards onto the street, gathering speed, arms thrown up.
    const float fall = smooth(std::min(t * 1.2f, 1.0f));
    body = 88.0f * fall;
    arms = armReach + 60.0f * fall;
    armSpread = 25.0f * fall;
    knee = 20.0f * fall;
    head = 5.0f - 20.0f * fall;
  } else {  // idle: a slow sway
    torso = stoop + 3.0f * cycle;
    head = 5.0f + 4.0f * counter;
    arms = armReach - 20.0f + 5.0f * cycle;
  }
  set(ZombieJoint::Body, body);
  set(ZombieJoint::Torso, -torso, torsoTwist);
  set(ZombieJoint::Head, -head);
  // Arms hang from the shoulder (down -Y); raising them ahead is a pitch toward -Z.
  set(ZombieJoint::UpperArmLeft, arms, 0.0f, -armSpread);
  set(ZombieJoint::UpperArmRight, arms, 0.0f, armSpread);
  set(ZombieJoint::LowerArmLeft, -elbow);
  set(ZombieJoint::LowerArmRight, -elbow);
  set(ZombieJoint::UpperLegLeft, legSwing);
  set(ZombieJoint::UpperLegRight, -legSwing);
  set(ZombieJoint::LowerLegLeft, -(legSwing > 0.0f ? knee : knee * 0.3f));
  set(ZombieJoint::LowerLegRight, -(legSwing < 0.0f ? knee : knee * 0.3f));

  // Down the chain from the feet: each joint where its parent carries it, turned on top.
  std::array<glm::vec3, kJoints> at{};
  std::array<glm::quat, kJoints> facing{};
  facing[0] = turn_[0];
  for (int i = 1; i < kJoints; ++i) {
    const std::size_t k = static_cast<std::size_t>(i), p = static_cast<std::size_t>(kParent[i]);
    at[k] = at[p] + facing[p] * offset_[k];
    facing[k] = facing[p] * turn_[k];
    if (SceneObject* part = joints_[k].get()) {
      part->setLocalPosition(at[k]);
      part->setLocalRotation(facing[k]);
    }
  }
}

}  // namespace dm
