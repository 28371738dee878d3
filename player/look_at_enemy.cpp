/*
 * Steers its object's rotation toward a target, a share of the way each frame. onStart publishes
 * the instance and applies the aim-assist setting; onFrame reapplies it when the settings revision
 * moves, picks the target, measures it with angleTo, then turns, relaxes or leaves the rotation
 * alone. The first applySetting captures the unscaled speed and cone, so the scene's values must
 * be in place before it.
 */
#include "player/look_at_enemy.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "player/find_closest.h"

namespace dm {

namespace {

const glm::quat kRest{1.0f, 0.0f, 0.0f, 0.0f};

struct AssistScale {
  float speed, cone;  // of the Normal values
};
constexpr AssistScale kLow{0.5f, 0.6f}, kStrong{1.75f, 1.35f};

}  // namespace

void LookAtEnemy::reflect(TypeBuilder<LookAtEnemy>& t) {
  t.field("enemy", &LookAtEnemy::enemy);
  t.field("fovStartPoint", &LookAtEnemy::fovStartPoint);
  t.field("lookSpeed", &LookAtEnemy::lookSpeed);
  t.field("maxAngle", &LookAtEnemy::maxAngle);
  t.field("maxAngleReset", &LookAtEnemy::maxAngleReset);
}

float LookAtEnemy::angleTo(const SceneObject& target) const {
  const SceneObject* eye = fovStartPoint.get();
  if (!eye) eye = &object();
  const glm::vec3 to = target.position() - eye->position();
  const float length = glm::length(to);
  if (length <= 0.0f) return 0.0f;
  // Rounding can carry the dot product of two unit vectors slightly past 1, where acos returns
  // NaN.
  const float c = glm::clamp(glm::dot(to / length, eye->forward()), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

void LookAtEnemy::onStart() {
  instance = this;
  settingsSeen_ = world().settings().revision();
  applySetting(world().settings().get().aimAssist);
}

void LookAtEnemy::onFrame() {
  // The player's setting, taken again whenever the options change.
  if (const PlayerSettings& settings = world().settings(); settings.revision() != settingsSeen_) {
    settingsSeen_ = settings.revision();
    applySetting(settings.get().aimAssist);
  }
  if (off_) {  // the view hangs straight from the player's
    object().setLocalRotation(kRest);
    return;
  }
  const FindClosest* finder = FindClosest::instance.get();
  // While wait is set, the finder's pick replaces enemy; a null pick, or wait being clear, leaves
  // the last target in place.
  if (finder && finder->wait)
    if (SceneObject* nearest = finder->closestEnemy.get()) enemy = nearest;
  SceneObject& self = object();
  const float dt = clock().frameTime;
  const SceneObject* target = enemy.get();
  const float angle = target ? angleTo(*target) : 180.0f;
  if (target && angle < maxAngle) {
    const glm::quat from = self.rotation();
    const glm::vec3 to = target->position() - self.position();
    // A target at this very position gives no direction to face, so the rotation is left alone.
    if (glm::dot(to, to) <= 0.0f) return;
    const glm::quat facing = math::lookRotation(to, math::kUp);
    self.setRotation(math::nlerp(from, facing, lookSpeed * dt));
  } else if (!target || angle >= maxAngleReset) {
    self.setLocalRotation(math::slerp(self.localRotation(), kRest, dt * lookSpeed));
  }
}

void LookAtEnemy::applySetting(AimAssist setting) {
  // Negative means not captured yet. Scaling the captured pair keeps changes from compounding:
  // from 4 and 40, Strong gives 7 and 54, and a later Low gives 2 and 24.
  if (normalSpeed_ < 0.0f) {
    normalSpeed_ = lookSpeed;
    normalAngle_ = maxAngle;
  }
  off_ = setting == AimAssist::Off;
  const AssistScale s = setting == AimAssist::Low ? kLow : setting == AimAssist::Strong ? kStrong : AssistScale{1, 1};
  lookSpeed = normalSpeed_ * s.speed;
  maxAngle = normalAngle_ * s.cone;
}

}  // namespace dm
