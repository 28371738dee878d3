#include "zombies/detection.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"
#include "player/find_closest.h"

namespace dm {

void Detection::onTriggerEnter(Collider& other) {
  SceneObject& entering = other.object();
  if (entering.hasTag("Zombie")) {
    // A figure's limb hangs several levels down: the zombie is the tree its agent sits on, and
    // only a collider with no agent above it falls back to its own parent.
    const AiAgent* agent = entering.getInParent<AiAgent>();
    SceneObject* zombie = agent ? &agent->object() : entering.parent();
    if (!zombie) {
      world().errorOnce("Detection.parent", "Detection: a \"Zombie\" collider with no parent and no AiAgent entered \"" +
                                                object().name() + "\"; nothing left play (tag only a zombie's parts)");
      return;
    }
    if (zombie == lastRemoved_.get() && !zombie->activeSelf()) return;  // its other parts, the same step
    if (Spawner* spawner = world().findComponent<Spawner>()) spawner->UnRegisterSpawnTarget(zombie);
    zombie->setActive(false);
    lastRemoved_ = zombie;
  } else if (entering.hasTag("BarrelTrigger")) {
    if (FindClosest* aim = world().findComponent<FindClosest>()) aim->wait = true;
  }
}

}  // namespace dm
