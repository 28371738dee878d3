#include "zombies/blast.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "packages/zombieai/ai_agent.h"
#include "zombies/head.h"
#include "zombies/hit_effect.h"
#include "zombies/kill_book.h"

namespace dm {

namespace {

// Every blast's query lands here; nothing a blast sets off starts another one synchronously
// (a barrel caught in it ignites and bursts later), so one buffer serves them all.
std::vector<Collider*>& scratch() {
  static std::vector<Collider*> colliders;
  return colliders;
}

// The one place a blast books: the zombie counts for the blast only if the blast leaves it dead
// and nothing booked it before (a bullet's kill, an earlier blast). A zombie that lives through
// the blast is still the guns' to kill and be paid for.
void bookBlastKill(World& world, SceneObject& zombie, const AiAgent& agent, BlastKind kind) {
  if (agent.health > 0) return;
  bookKill(world, zombie, kind == BlastKind::Barrel ? KillCause::Barrel : KillCause::Grenade);
}

}  // namespace

int blastHeads(World& world, const glm::vec3& centre, float radius, int damage, BlastKind kind) {
  std::vector<Collider*>& found = scratch();
  world.subsystem<PhysicsWorld>().overlapSphere(centre, radius, kAllLayers, found);
  int reached = 0;
  for (Collider* collider : found) {
    SceneObject& part = collider->object();
    HitEffect* zone = part.get<HitEffect>();
    if (!zone || !part.get<Head>()) continue;
    SceneObject& zombie = part.root();
    zone->Parent = &zombie;
    zone->GotHit();  // before the damage: the report sees the zombie as it was
    if (AiAgent* agent = part.getInParent<AiAgent>()) {
      agent->Damage(damage, AttackerKind::Player, nullptr, 100);
      bookBlastKill(world, zombie, *agent, kind);
    }
    ++reached;
  }
  return reached;
}

}  // namespace dm
