#include "player/effect_pool.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/effects.h"
#include "engine/physics/rigid_body.h"

namespace dm {

void EffectLife::onActivate() {
  left_ = life;
  if (burst > 0)
    if (auto* particles = object().get<ParticleSystem>()) particles->emit(burst);
}

void EffectLife::onFrame() {
  if (!(life > 0.0f)) return;
  left_ -= clock().frameTime;
  if (left_ <= 0.0f) object().setActive(false);
}

EffectPool& EffectPool::of(World& world) { return world.subsystem<EffectPool>(); }

EffectPool::Pool& EffectPool::pool(std::string_view name) {
  for (Pool& p : pools_)
    if (p.name == name) return p;
  pools_.push_back({std::string(name), {}});
  return pools_.back();
}

void EffectPool::keepReady(std::string_view name, int copies) {
  Pool& p = pool(name);
  p.wanted = std::max(0, p.wanted + copies);
}

void EffectPool::frame(float) {
  for (Pool& p : pools_)
    if (static_cast<int>(p.copies.size()) < p.wanted) make(p);
}

void EffectPool::make(Pool& p) {
  SceneObject* copy = world_.spawn(p.name, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!copy) {
    p.wanted = 0;  // an unknown template, told once by the world: nothing more to make
    return;
  }
  copy->setActive(false);
  // Hidden, it is the first the next take looks at.
  p.copies.emplace(p.copies.begin() + static_cast<std::ptrdiff_t>(p.next), copy);
}

SceneObject* EffectPool::take(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                              SceneObject* parent) {
  Pool& p = pool(name);
  // The copies stand in the order they were shown, oldest from `next` on, and a template's
  // copies all show for as long: if the few oldest still show, so do the rest, and a blast's
  // dozen popups among a hundred showing look at a few each, not at them all.
  // A copy whose moment is over is hidden; one left under a hidden object is taken back too.
  // One removed with what it was stuck to (a zombie's body) reads empty: its slot is reused.
  constexpr std::size_t kLook = 4;
  const std::size_t n = p.copies.size();
  std::size_t freeSlot = n;
  for (std::size_t k = 0; k < std::min(n, kLook); ++k) {
    const std::size_t i = (p.next + k) % n;
    SceneObject* found = p.copies[i].get();
    if (!found || found->removalPending()) {
      if (freeSlot == n) freeSlot = i;
      continue;
    }
    SceneObject& copy = *found;
    if (copy.activeInHierarchy()) continue;
    p.next = (i + 1) % n;
    copy.setActive(false);
    copy.setParent(parent, false);
    copy.setPositionAndRotation(position, rotation);
    copy.setActive(true);
    return &copy;
  }
  // All showing: a template that allows only so many at once gives up its oldest.
  if (n > 0 && freeSlot == n) {
    SceneObject& oldest = *p.copies[p.next];
    const EffectLife* life = oldest.get<EffectLife>();
    if (life && life->most > 0 && static_cast<int>(n) >= life->most) {
      p.next = (p.next + 1) % n;
      oldest.setActive(false);
      oldest.setParent(parent, false);
      oldest.setPositionAndRotation(position, rotation);
      oldest.setActive(true);
      return &oldest;
    }
  }
  SceneObject* copy = world_.spawn(name, position, rotation, parent);
  if (!copy) return nullptr;
  if (freeSlot < n) {
    p.copies[freeSlot] = copy;
  } else {
    // The newest: just before the oldest, so the order of showing holds.
    p.copies.emplace(p.copies.begin() + static_cast<std::ptrdiff_t>(p.next), copy);
    p.next = (p.next + 1) % p.copies.size();
  }
  return copy;
}

}  // namespace dm
