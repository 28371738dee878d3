// A spent case's flight: cosmetic, with no rigid body for the physics to carry. It flies a
// ballistic arc with a tumble, bounces once off the ground found below it as it left the gun,
// settles there and lies still until its pool shows it again somewhere else.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace dm {

class ShellCase : public Component {
  DM_COMPONENT(ShellCase)
 public:
  float gravity = 9.81f;      // metres a second squared, downwards
  float bounce = 0.3f;        // share of the falling speed kept by the one bounce
  float rest = 0.01f;         // metres above the ground a settled case lies (half its thickness)
  float groundRange = 4.0f;   // how far below the case the ground is looked for
  LayerMask mask = kAllLayers;  // what a case can land on

  // Throws the case from where it is now: `velocity` in metres a second and `spin` in degrees
  // a second, both in the case's own axes. Looks for the ground once, straight down from
  // here, at the next physics step: a query then finds the physics already brought up to date
  // for the step, where one in the middle of the frame would make it catch up with everything
  // that moved.
  void launch(const glm::vec3& velocity, const glm::vec3& spin);
  void onActivate() override;
  void onPhysicsStep() override;
  void onFrame() override;

  enum class Phase { Resting, Flying, Bounced };
  Phase phase() const { return phase_; }
  float groundHeight() const { return ground_; }

  static void reflect(TypeBuilder<ShellCase>& t) {
    t.field("gravity", &ShellCase::gravity);
    t.field("bounce", &ShellCase::bounce);
  }

 private:
  glm::vec3 velocity_{0.0f};
  void setSpin(const glm::vec3& spin);
  const glm::quat& turnIn(float dt);

  glm::vec3 spin_{0.0f};  // radians a second, own axes
  float spinRate_ = 0.0f;       // its length
  glm::vec3 spinAxis_{0.0f};    // and its direction
  float turnTime_ = 0.0f;       // the frame time `turn_` was worked out for (0: not yet)
  glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 from_{0.0f};  // where the case left the gun
  float ground_ = 0.0f;
  bool hasGround_ = false;
  bool groundKnown_ = false;  // looked for yet
  Phase phase_ = Phase::Resting;
};

}  // namespace dm
