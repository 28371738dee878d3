/*
 * Tests the tag on the collider's root, so a child collider counts, and latches before firing.
 */
#include "mission/route_end.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace dm {

void RouteEnd::onTriggerEnter(Collider& other) {
  if (arrived || !other.object().root().hasTag("Player")) return;
  arrived = true;
  OnPlayerArrived.invoke();
}

}  // namespace dm
