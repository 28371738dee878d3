#include "player/grenade.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "zombies/blast.h"

namespace dm {

void grenade::reflect(TypeBuilder<grenade>& t) {
  t.field("explosion", &grenade::explosion);
  t.field("waitTime", &grenade::waitTime);
  t.field("hitPoints", &grenade::hitPoints);
  t.field("bounciness", &grenade::bounciness);
  t.message("Damage", &grenade::Damage);
}

void grenade::onStart() { start(Fuse()); }

void grenade::onPhysicsStep() {
  if (const RigidBody* body = object().get<RigidBody>()) lastVelocity_ = body->velocity();
}

void grenade::onContact(const Contact& contact) {
  RigidBody* body = object().get<RigidBody>();
  if (!body) return;
  const glm::vec3 n = contact.normal;  // out of the surface, toward the grenade
  const float into = glm::dot(lastVelocity_, n);
  if (into > -minBounceSpeed) return;
  // The solver has stopped it against the surface; send it back off at a share of the speed it
  // came in with, keeping what it had along the surface, so it rolls on.
  const glm::vec3 v = body->velocity();
  body->setVelocity(v - glm::dot(v, n) * n - bounciness * into * n);
  lastVelocity_ = glm::vec3(0.0f);  // one bounce a strike, not one per contact point
}

Routine grenade::Fuse() {
  co_await seconds(waitTime);
  detonate();
}

void grenade::detonate() {
  SceneObject& self = object();
  const glm::vec3 at = self.position();
  if (!explosion.empty()) world().spawn(explosion, at, self.rotation());
  blastHeads(world(), at, kGrenadeBlastRadius, kGrenadeBlastDamage, BlastKind::Grenade);
  world().remove(self);
}

}  // namespace dm
