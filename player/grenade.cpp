#include "player/grenade.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "zombies/blast.h"

namespace dm {

void grenade::reflect(TypeBuilder<grenade>& t) {
  t.field("explosion", &grenade::explosion);
  t.field("waitTime", &grenade::waitTime);
  t.field("hitPoints", &grenade::hitPoints);
  t.message("Damage", &grenade::Damage);
}

void grenade::onStart() { start(Fuse()); }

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
