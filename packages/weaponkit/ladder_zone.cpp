/*
 * Enter and stay both recompute the whole pull through feed, so the zone holds no state of its own
 * about who is climbing. Exit clears only the flag and leaves the last position and direction in
 * place.
 */
#include "packages/weaponkit/ladder_zone.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "packages/weaponkit/camera_look.h"
#include "packages/weaponkit/ladder_climber.h"

namespace dm {

namespace {
LadderClimber* climberOf(Collider& other) { return other.object().getInParent<LadderClimber>(); }
}  // namespace

void LadderZone::feed(LadderClimber& climber) const {
  const SceneObject& ladder = object();
  const glm::vec3 up = ladder.up();
  // Height of the feet measured along the ladder's own up, so a leaning ladder works and sideways
  // offset drops out.
  const float feet = glm::dot(climber.object().position() - ladder.position(), up);
  const CameraLook* look = climber.object().getInChildren<CameraLook>();
  // A climber with no CameraLook always counts as going up.
  const bool down = look && look->rotationX < lookDownPitch;
  // With the defaults, feet at 3.8 aim for 4.6, not 4.8.
  const float along = std::clamp(feet + (down ? -climbLead : climbLead), 0.0f, length + overTop);
  climber.climbladder = true;
  climber.ladderposition = ladder.position() + up * along;
  climber.ladderforward = ladder.forward();
}

void LadderZone::onTriggerEnter(Collider& other) {
  if (LadderClimber* c = climberOf(other)) feed(*c);
}

void LadderZone::onTriggerStay(Collider& other) {
  if (LadderClimber* c = climberOf(other)) feed(*c);
}

void LadderZone::onTriggerExit(Collider& other) {
  if (LadderClimber* c = climberOf(other)) c->climbladder = false;
}

void LadderZone::reflect(TypeBuilder<LadderZone>& t) {
  t.field("length", &LadderZone::length);
  t.field("climbLead", &LadderZone::climbLead);
  t.field("overTop", &LadderZone::overTop);
  t.field("lookDownPitch", &LadderZone::lookDownPitch);
}

}  // namespace dm
