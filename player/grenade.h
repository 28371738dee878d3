// grenade: on a thrown grenade. Its fuse runs `waitTime` seconds from the moment it starts;
// then it spawns its explosion, blasts every zombie head within 10 units into
// "KilledByGrenade" and is gone. It bounces off what it strikes (losing most of its speed into
// the surface) and rolls on. It keeps hit points the "Damage" message lowers.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace dm {

// Reach of the grenade's own blast, and what it deals each head.
inline constexpr float kGrenadeBlastRadius = 10.0f;
inline constexpr int kGrenadeBlastDamage = 300;

class grenade : public Component {
  DM_COMPONENT(grenade)
 public:
  std::string explosion;  // the explosion effect's template
  float waitTime = 2.0f;
  float hitPoints = 50.0f;  // lowered by "Damage"; nothing acts on them
  // Share of its speed into a surface it keeps coming back off it; a strike slower than
  // minBounceSpeed (metres a second) just lands, so it settles instead of jittering.
  float bounciness = 0.4f;
  float minBounceSpeed = 1.0f;

  void onStart() override;
  void onPhysicsStep() override;
  void onContact(const Contact& contact) override;
  void Damage(float amount) { hitPoints -= amount; }

  static void reflect(TypeBuilder<grenade>& t);

 private:
  Routine Fuse();
  void detonate();

  glm::vec3 lastVelocity_{0.0f};  // before this step's simulation: the speed it struck with
};

}  // namespace dm
