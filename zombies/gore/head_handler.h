// HeadHandler: the head region of the gore rig. At the damaged count it shows the opened head;
// at the fatal count it bursts: the fragments fly from the explosion centre, the body falls as
// a ragdoll, and the game slows nearly to a stop and comes back, counted in real time. The
// slow motion writes only the running time scale (a pause over it stays a pause) and always
// leaves the scale at 1 and the physics step at 0.02 s, even when the head goes mid-curve.
#pragma once

#include <string>

#include "zombies/gore/base_handler.h"

namespace dm {

class HeadHandler : public BaseHandler {
  DM_COMPONENT(HeadHandler)
 public:
  ObjectRef healthySkin, damagedSkin;
  ObjectRef headPartialSkin;  // the opened head
  ObjectRef headParts;        // hidden object holding the fragments, each with a rigid body
  ObjectRef explosionCenter;
  std::string bloodSFX;       // optional effect template spawned on each fragment

  void ImpactHandler(const glm::vec3& pos, const glm::vec3& hitDirection, const glm::vec3& hitNormal,
                     bool isFatal) override;
  bool slowMotionRunning() const { return slowMotion_; }

  void onDeactivate() override { endSlowMotion(); }
  void onRemove() override { endSlowMotion(); }

  static void reflect(TypeBuilder<HeadHandler>& t);

 private:
  Routine explode(glm::vec3 hitDirection);
  void endSlowMotion();

  bool slowMotion_ = false;
};

// The head explosion's slow motion, one step of each half: from the running scale s, what the
// next one is (the step length follows as scale × 0.02 s).
float slowDownStep(float scale);
float speedUpStep(float scale);

}  // namespace dm
