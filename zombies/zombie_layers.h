// The physics layers of zombie figures. A figure is a dozen kinematic parts moved by its pose
// every frame; touching the street, each other and the rest of the horde they would only cost
// contact pairs with nothing to answer them. So "Zombie" parts meet only "ZombieTrigger"
// colliders (the far end of a route) and the "Player" (who feels a zombie touching him); rays
// and sphere queries still find them by their mask.
#pragma once

namespace dm {

class PhysicsWorld;

int zombieLayer();
int zombieTriggerLayer();
// Sets the collision matrix for the two layers; cheap when it is already set.
void keepZombiesApart(PhysicsWorld& physics);

// A burst barrel's pieces ("BarrelDebris"): they strike the street, the player and other
// barrels (which they set alight), never each other. Thin shards lying on shards jitter and
// keep a whole heap of them awake; on the road alone they settle and sleep.
int debrisLayer();
void keepDebrisApart(PhysicsWorld& physics);

}  // namespace dm
