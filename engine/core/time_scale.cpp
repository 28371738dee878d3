/*
 * Keeps a list of holds, each a name paired with an owner's handle, and a running scale beneath
 * them. Owners are resolved on use, so a hold stops counting once its component no longer
 * resolves, even before dropOrphans erases it. Both scene-change methods put the running scale
 * back to 1, but of the two only leaveScene drops holds whose owners still exist.
 */
#include "engine/core/time_scale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace dm {

namespace {
Handle handleOf(const Component* owner) { return owner ? owner->handle() : Handle{}; }
Component* resolve(Handle h) { return HandleTable<Component>::instance().resolve(h); }
}  // namespace

void TimeScale::setRunning(float scale) {
  // The negated comparison also catches NaN, which fails every comparison and would otherwise pass
  // through std::min below into running_.
  if (!(scale >= 0.0f) || std::isinf(scale)) {
    if (!refusedLogged_) {
      refusedLogged_ = true;
      log_.error("time scale " + std::to_string(scale) + " refused: it must be a number from 0 to " +
                 std::to_string(static_cast<int>(kMaxScale)) + "; the scale stays at " + std::to_string(running_) +
                 ". Check the effect that set it");
    }
    return;
  }
  // Finite values above the limit are lowered without a log line: 250 becomes 100.
  running_ = std::min(scale, kMaxScale);
}

// Generation 0 means no owner, so such a hold lasts until it is released by name.
bool TimeScale::alive(const Hold& h) { return h.owner.generation == 0 || resolve(h.owner) != nullptr; }

std::vector<TimeScale::Hold>::const_iterator TimeScale::find(std::string_view name, Handle owner) const {
  return std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.owner == owner && h.name == name; });
}

void TimeScale::hold(std::string_view name, const Component* owner) {
  const Handle h = handleOf(owner);
  if (find(name, h) == holds_.end()) holds_.push_back({std::string(name), h});
}

void TimeScale::release(std::string_view name, const Component* owner) {
  const auto it = find(name, handleOf(owner));
  if (it != holds_.end()) holds_.erase(it);
}

void TimeScale::releaseAllOf(const Component& owner) {
  std::erase_if(holds_, [&](const Hold& h) { return h.owner == owner.handle(); });
}

bool TimeScale::isHeld(std::string_view name, const Component* owner) const {
  const auto it = find(name, handleOf(owner));
  return it != holds_.end() && alive(*it);
}

std::size_t TimeScale::holdCount() const {
  // Owners are checked here too, not only after removals: a hold never outlives its owner.
  return static_cast<std::size_t>(std::count_if(holds_.begin(), holds_.end(), alive));
}

void TimeScale::leaveScene() {
  std::erase_if(holds_, [](const Hold& h) {
    if (h.owner.generation == 0) return false;
    const Component* c = resolve(h.owner);
    // The null test must come first, as the owner may be gone already; the root decides for its
    // whole subtree.
    return !c || !c->object().root().keptAcrossScenes();
  });
  running_ = 1.0f;
}

void TimeScale::sceneChanged() {
  dropOrphans();
  running_ = 1.0f;
}

void TimeScale::dropOrphans() { std::erase_if(holds_, [](const Hold& h) { return !alive(h); }); }

}  // namespace dm
