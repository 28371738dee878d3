/*
 * Turns each counted hit on a zombie's torso, limb or arm region into a visible change. Every
 * ImpactHandler asks HealthProcessing once for the hit's state, acts on that state, and ends with
 * baseImpact, which is told whether the state was anything but none. Torso and limbs share one
 * skin swap, while the arm handlers hide their skins and bring a hidden loose piece to life at the
 * matching bone. When severs() is false, a fatal hit is drawn as a wound and no piece comes loose.
 * The elbow drives the palm handler directly, so changes to the palm's release also affect the
 * elbow's.
 */
#include "zombies/gore/region_handlers.h"

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace dm {

namespace {

// Newton-metre-seconds of spin a released piece gets about a random axis.
constexpr float kReleaseSpin = 10.0f;
// Metres between the loose forearm and the palm set beside it when both come off together.
constexpr float kPalmShift = 0.25f;

// At the wounded stage only the first listed skin gives way to the damaged one, so the order of
// the list matters. The others stay visible until hideAll runs at release. An empty list is
// accepted and hides nothing.
void hideFirst(const std::vector<ObjectRef>& skins) {
  if (!skins.empty()) showSkin(skins[0], false);
}

// The random axis has unit length, so the impulse is 10 whichever way it points. A piece without a
// rigid body is left unspun.
void spin(SceneObject& piece, Random& random) {
  if (RigidBody* body = piece.get<RigidBody>()) body->addTorque(kReleaseSpin * random.onUnitSphere(), ForceMode::Impulse);
}

// Body and limb: the same two skins, the same reaction.
void skinSwap(BaseHandler::HealthStates state, bool severs, const ObjectRef& healthy, const ObjectRef& damagedSkin) {
  // With gore reduced, a severed region keeps its wounded skin rather than vanishing.
  if (state == BaseHandler::damaged || (state == BaseHandler::fatal && !severs)) {
    showSkin(damagedSkin, true);
    showSkin(healthy, false);
  } else if (state == BaseHandler::fatal) {
    // The wounded skin goes as well, because an earlier damaged hit may have shown it.
    showSkin(damagedSkin, false);
    showSkin(healthy, false);
  }
}

}  // namespace

// The casts match derived classes too, so any kind of joint or collider is taken. Other components
// stay, including the handler itself, which still has baseImpact to run after a release.
void cutLoose(SceneObject& region) {
  World& world = region.world();
  for (const auto& c : region.components()) {
    Component* component = c.get();
    if (dynamic_cast<Joint*>(component) || dynamic_cast<Collider*>(component) || dynamic_cast<RigidBody*>(component))
      world.remove(*component);
  }
}

void hideAll(const std::vector<ObjectRef>& skins, const ObjectRef& extra) {
  for (const ObjectRef& s : skins) showSkin(s, false);
  showSkin(extra, false);
}

// --- Body and limb ------------------------------------------------------------------------

void BodyHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  skinSwap(state, severs(), healthySkin, damagedSkin);
  baseImpact(pos, dir, normal, state != none);
}

void LimbHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  skinSwap(state, severs(), healthySkin, damagedSkin);
  baseImpact(pos, dir, normal, state != none);
}

// --- Palm -----------------------------------------------------------------------------------

void PalmHandler::release(bool withSpin) {
  // Everything on the attached side is hidden first, wounded skin included, so the palm is not
  // seen both on the arm and loose.
  hideAll(skinsToHide, damagedForearm);
  if (SceneObject* piece = palmPhys.get()) {
    // The piece is posed before it is activated, so it first appears at the bone and not wherever
    // it lay hidden. Without a bone it keeps its own pose.
    if (const SceneObject* bone = palmLimb.get()) piece->setPositionAndRotation(bone->position(), bone->rotation());
    piece->setActive(true);
    if (withSpin) spin(*piece, random());
  }
  cutLoose(object());
}

// No spin here: the elbow poses this palm again beside the forearm and joins the two, then spins
// the forearm. Neither severs() nor the health state is consulted, so the caller must already have
// decided that the palm goes.
void PalmHandler::DestroyPalm(const glm::vec3&, const glm::vec3&, const glm::vec3&, bool) { release(false); }

void PalmHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  // A fatal hit with severs() false takes this branch too, so release is reached only when the
  // state is fatal and severs() is true.
  if (state == damaged || (state == fatal && !severs())) {
    showSkin(damagedForearm, true);
    hideFirst(skinsToHide);
  } else if (state == fatal) {
    release(true);
  }
  baseImpact(pos, dir, normal, state != none);
}

// --- Forearm --------------------------------------------------------------------------------

void ForearmHandler::DestroyPalm(const glm::vec3&, const glm::vec3&, const glm::vec3&, bool) {
  // Differs from the palm handler's release in that the loose palm is tied to bodyToAttachPalm and
  // gets no spin. Pose, then joint, then activation: the piece is already in place and connected
  // when it goes live.
  hideAll(skinsToHide, damagedForearm);
  if (SceneObject* piece = palmPhys.get()) {
    if (const SceneObject* bone = palmLimb.get()) piece->setPositionAndRotation(bone->position(), bone->rotation());
    if (CharacterJoint* joint = piece->get<CharacterJoint>()) joint->connect(bodyToAttachPalm.get());
    piece->setActive(true);
  }
  cutLoose(object());
}

void ForearmHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  if (state == damaged || (state == fatal && !severs())) {
    showSkin(damagedForearm, true);
    hideFirst(skinsToHide);
  } else if (state == fatal) {
    DestroyPalm(pos, dir, normal, false);
  }
  baseImpact(pos, dir, normal, state != none);
}

// --- Elbow ----------------------------------------------------------------------------------

void ElbowHandler::release(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal) {
  // Brings out the forearm, then the palm if it is still attached, and ties the two together. The
  // skins are hidden at the end whether or not a loose forearm is set.
  SceneObject* forearm = elbowPhys.get();
  if (forearm) {
    forearm->setActive(true);
    if (const SceneObject* bone = elbowLimb.get()) forearm->setPositionAndRotation(bone->position(), bone->rotation());
  }
  SceneObject* palm = palmPhys.get();
  // An active loose palm means it came off earlier, so it is left where it lies and not pulled
  // back to the arm.
  if (forearm && palm && !palm->activeSelf()) {
    // The palm is still on: it comes off with the forearm, joined to it.
    if (PalmHandler* p = palmHandler.get()) p->DestroyPalm(pos, dir, normal, false);
    // This must follow DestroyPalm, which puts the palm at its bone and would overwrite the pose.
    // With palmShiftDirection 1 the palm sits 0.25 m against the forearm's right axis, with -1 it
    // sits 0.25 m along it. Negating both forward and up turns it half round about that axis.
    palm->setPositionAndRotation(forearm->position() - forearm->right() * (palmShiftDirection * kPalmShift),
                                 math::lookRotation(-forearm->forward(), -forearm->up()));
    forearm->add<FixedJoint>().connect(palm->get<RigidBody>());
  }
  // Only the forearm is given spin; a palm joined above is carried along through the fixed joint.
  if (forearm) spin(*forearm, random());
  hideAll(skinsToHide, damagedArm);
}

void ElbowHandler::ImpactHandler(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& normal, bool) {
  const HealthStates state = HealthProcessing();
  if (state == damaged || (state == fatal && !severs())) {
    showSkin(damagedArm, true);
    hideFirst(skinsToHide);
  } else if (state == fatal) {
    release(pos, dir, normal);
  }
  baseImpact(pos, dir, normal, state != none);
}

// --- Fields ---------------------------------------------------------------------------------

void BodyHandler::reflect(TypeBuilder<BodyHandler>& t) {
  reflectBase(t);
  t.field("healthySkin", &BodyHandler::healthySkin);
  t.field("damagedSkin", &BodyHandler::damagedSkin);
}

void LimbHandler::reflect(TypeBuilder<LimbHandler>& t) {
  reflectBase(t);
  t.field("healthySkin", &LimbHandler::healthySkin);
  t.field("damagedSkin", &LimbHandler::damagedSkin);
}

void PalmHandler::reflect(TypeBuilder<PalmHandler>& t) {
  reflectBase(t);
  t.field("palmLimb", &PalmHandler::palmLimb);
  t.field("palmPhys", &PalmHandler::palmPhys);
  t.field("skinsToHide", &PalmHandler::skinsToHide);
  t.field("damagedForearm", &PalmHandler::damagedForearm);
}

void ForearmHandler::reflect(TypeBuilder<ForearmHandler>& t) {
  reflectBase(t);
  t.field("palmLimb", &ForearmHandler::palmLimb);
  t.field("palmPhys", &ForearmHandler::palmPhys);
  t.field("skinsToHide", &ForearmHandler::skinsToHide);
  t.field("damagedForearm", &ForearmHandler::damagedForearm);
  t.field("bodyToAttachPalm", &ForearmHandler::bodyToAttachPalm);
}

void ElbowHandler::reflect(TypeBuilder<ElbowHandler>& t) {
  reflectBase(t);
  t.field("elbowLimb", &ElbowHandler::elbowLimb);
  t.field("elbowPhys", &ElbowHandler::elbowPhys);
  t.field("palmPhys", &ElbowHandler::palmPhys);
  t.field("skinsToHide", &ElbowHandler::skinsToHide);
  t.field("damagedArm", &ElbowHandler::damagedArm);
  t.field("palmShiftDirection", &ElbowHandler::palmShiftDirection);
  t.field("palmHandler", &ElbowHandler::palmHandler);
}

}  // namespace dm
