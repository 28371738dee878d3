// The region handlers of the gore rig. Each counts its hits (BaseHandler) and reacts in its own
// way at the damaged and the fatal count: the torso and limbs swap skins, the arm's three
// joints let their loose pieces go (the elbow takes the palm along when it is still on), and
// the head bursts (head_handler.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "zombies/gore/base_handler.h"

namespace dm {

class RigidBody;

class BodyHandler : public BaseHandler {
  DM_COMPONENT(BodyHandler)
 public:
  ObjectRef healthySkin, damagedSkin;
  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  static void reflect(TypeBuilder<BodyHandler>& t);
};

class LimbHandler : public BaseHandler {
  DM_COMPONENT(LimbHandler)
 public:
  ObjectRef healthySkin, damagedSkin;
  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  static void reflect(TypeBuilder<LimbHandler>& t);
};

class PalmHandler : public BaseHandler {
  DM_COMPONENT(PalmHandler)
 public:
  ObjectRef palmLimb;                // the bone the palm hangs from
  ObjectRef palmPhys;                // the loose palm piece, hidden until it comes off
  std::vector<ObjectRef> skinsToHide;
  ObjectRef damagedForearm;

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  // Lets the palm go without counting a hit (the elbow does it when the whole forearm goes).
  void DestroyPalm(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal, bool isFatal);
  static void reflect(TypeBuilder<PalmHandler>& t);

 private:
  void release(bool spin);
};

class ForearmHandler : public BaseHandler {
  DM_COMPONENT(ForearmHandler)
 public:
  ObjectRef palmLimb;
  ObjectRef palmPhys;  // the loose palm piece, with a character joint
  std::vector<ObjectRef> skinsToHide;
  ObjectRef damagedForearm;
  Ref<RigidBody> bodyToAttachPalm;  // what the loose palm stays joined to

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  void DestroyPalm(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal, bool isFatal);
  static void reflect(TypeBuilder<ForearmHandler>& t);
};

class ElbowHandler : public BaseHandler {
  DM_COMPONENT(ElbowHandler)
 public:
  ObjectRef elbowLimb;  // the bone the forearm hangs from
  ObjectRef elbowPhys;  // the loose forearm piece, hidden until it comes off
  ObjectRef palmPhys;   // the loose palm piece
  std::vector<ObjectRef> skinsToHide;
  ObjectRef damagedArm;
  float palmShiftDirection = 1.0f;  // which side of the loose forearm the palm is set on
  Ref<PalmHandler> palmHandler;     // the palm of the same arm

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  static void reflect(TypeBuilder<ElbowHandler>& t);

 private:
  void release(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal);
};

// What every released region does to itself: its joint, collider and rigid body go, so the
// region is not reported again.
void cutLoose(SceneObject& region);
// Each listed skin (and `extra`) hidden.
void hideAll(const std::vector<ObjectRef>& skins, const ObjectRef& extra);

}  // namespace dm
