// A blast's reach into the zombies: every head zone within the sphere is reported (GotHit),
// then hurt by the blast's damage, and the zombies it leaves dead are booked once each, into
// "KilledByBarrel" or "KilledByGrenade", through the kill book. One sphere query a blast.
#pragma once

#include <glm/glm.hpp>

namespace dm {

class World;

enum class BlastKind { Barrel, Grenade };

// Returns how many head zones the blast reached (the dead and the living alike).
int blastHeads(World& world, const glm::vec3& centre, float radius, int damage, BlastKind kind);

}  // namespace dm
