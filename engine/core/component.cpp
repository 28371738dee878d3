/*
 * Connects a component to its world: services, activation, routines and operations called by name.
 * invoke checks the operation at once and queues a call in the world under the component's handle,
 * and isInvoking and cancelInvoke search that queue by the same handle. call uses the same check
 * but runs the operation immediately. All of this reaches the world through object_, which must be
 * set first.
 */
#include "engine/core/component.h"

#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

Component::~Component() { HandleTable<Component>::instance().remove(handle_); }

World& Component::world() const { return object_->world(); }
Store& Component::store() const { return world().store(); }
const Clock& Component::clock() const { return world().clock(); }
Random& Component::random() const { return world().random(); }

bool Component::activeAndEnabled() const {
  // object_ is tested before use, so an unattached component counts as inactive.
  return enabled_ && object_ && object_->activeInHierarchy() && !removalPending_;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (pending_ || !created_) return;  // the batch's flush sees the final value
  if (enabled)
    world().activateComponent(*this);
  else
    world().deactivateComponent(*this);
}

RoutineId Component::start(Routine routine) { return world().routines().start(*this, std::move(routine)); }
void Component::stop(RoutineId id) { world().routines().stop(id); }
void Component::stopAllRoutines() { world().routines().stopAllOf(*this); }

void Component::invoke(std::string_view operation, float delay) { invoke(operation, delay, Value{}); }

void Component::invoke(std::string_view operation, float delay, Value argument) {
  World& w = world();
  std::string why;
  const Operation* op = type().operationFor(operation, kindOf(argument), why);
  if (!op) {
    // The hint to register is added only when the name is missing, not when the argument's kind is
    // wrong.
    const bool unknown = !type().findOperation(operation);
    w.log().error("invoke: " + why + (unknown ? "; register it in " + type().name() + "::reflect" : ""));
    return;
  }
  // A negative delay counts as 0: at game time 12.5, a delay of 2 is due at 14.5 and one of -1 at
  // 12.5.
  w.delayedCalls_.push_back({handle_, op->name, std::move(argument),
                             w.clock().gameTime + static_cast<double>(delay < 0.0f ? 0.0f : delay),
                             w.nextCallOrder_++});
}

bool Component::call(std::string_view operation, const Value& argument, std::string& why) {
  const Operation* op = type().operationFor(operation, kindOf(argument), why);
  if (op) op->call(*this, argument);
  return op != nullptr;
}

bool Component::isInvoking(std::string_view operation) const {
  for (const auto& call : world().delayedCalls_)
    if (call.target == handle_ && call.operation == operation) return true;
  return false;
}

void Component::cancelInvoke(std::string_view operation) {
  std::erase_if(world().delayedCalls_, [&](const World::DelayedCall& call) {
    // An empty name matches every pending call of this component.
    return call.target == handle_ && (operation.empty() || call.operation == operation);
  });
}

}  // namespace dm
