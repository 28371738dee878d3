#include "zombies/blast.h"

#include <algorithm>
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
// (a barrel caught in it ignites and bursts later), so these buffers serve them all.
std::vector<Collider*>& scratch() {
  static std::vector<Collider*> colliders;
  return colliders;
}

// The colliders on objects that carry a Head and a HitEffect, sorted by address, each beside
// its zone. A blast over a crowd finds every limb of it and a good part of the street; asking
// each of those objects what it carries costs more than the rest of the blast, while the scene
// holds one head zone per zombie.
struct HeadZones {
  std::vector<Collider*> colliders;
  std::vector<HitEffect*> zones;  // the zone of each collider, in the same order

  HitEffect* zoneOf(const Collider* c) const {
    const auto at = std::lower_bound(colliders.begin(), colliders.end(), c);
    return at != colliders.end() && *at == c ? zones[static_cast<std::size_t>(at - colliders.begin())] : nullptr;
  }
};

const HeadZones& headZones(World& world) {
  static std::vector<Component*> heads;
  static std::vector<Collider*> found;
  static std::vector<std::pair<Collider*, HitEffect*>> pairs;
  static HeadZones zones;
  heads.clear();
  pairs.clear();
  // By the type's name: a Head is never a base class, and a lookup by name needs no learning
  // which types are heads (the first blast of a scene would pay for it).
  world.findComponentsByType(Head::staticType().name(), heads, true);
  for (const Component* head : heads) {
    HitEffect* zone = head->object().get<HitEffect>();
    if (!zone) continue;
    found.clear();
    head->object().getAll(found);
    for (Collider* c : found) pairs.emplace_back(c, zone);
  }
  std::sort(pairs.begin(), pairs.end());
  zones.colliders.clear();
  zones.zones.clear();
  for (const auto& [collider, zone] : pairs) {
    zones.colliders.push_back(collider);
    zones.zones.push_back(zone);
  }
  return zones;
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
  const HeadZones& heads = headZones(world);
  // Every collider in reach on every layer, of which only the head zones count: the query
  // measures and reports those alone.
  world.subsystem<PhysicsWorld>().overlapSphere(centre, radius, kAllLayers, found, TriggerQuery::Ignore,
                                                &heads.colliders);
  const KillBook::HudBatch batch(world.subsystem<KillBook>());
  int reached = 0;
  for (Collider* collider : found) {
    HitEffect* zone = heads.zoneOf(collider);
    if (!zone) continue;
    SceneObject& zombie = collider->object().root();
    zone->Parent = &zombie;
    zone->GotHit();  // before the damage: the report sees the zombie as it was
    // The zone's agent is the nearest one above it, found as the zone came into play.
    if (AiAgent* agent = zone->agent()) {
      agent->Damage(damage, AttackerKind::Player, nullptr, 100);
      bookBlastKill(world, zombie, *agent, kind);
    }
    ++reached;
  }
  return reached;
}

}  // namespace dm
