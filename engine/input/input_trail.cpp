#include "engine/input/input_trail.h"

#include <vector>

#include "engine/core/world.h"

namespace dm {

void raiseTap(World& world, SceneObject& object) {
  InputTrail* trail = world.controls().trail();
  if (trail) trail->objectTapped(object);
  const InputTrail::Consequences consequences(trail);
  // By handle: a listener may remove the object or its fellows while the tap goes round.
  std::vector<Handle> heard;
  for (const auto& c : object.components()) heard.push_back(c->handle());
  World::Dispatch dispatch(world);
  for (Handle h : heard)
    if (Component* c = HandleTable<Component>::instance().resolve(h); c && c->activeAndEnabled()) c->onTap();
}

}  // namespace dm
