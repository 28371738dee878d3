#include "engine/core/event.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

Event::ListenerId Event::bind(Component& target, std::string operation, Value argument) {
  ListenerId id = nextId_++;
  listeners_.push_back({id, target.handle(), std::move(operation), std::move(argument), {}, false});
  return id;
}

Event::ListenerId Event::add(std::function<void()> fn) {
  ListenerId id = nextId_++;
  listeners_.push_back({id, {}, {}, {}, std::move(fn), false});
  return id;
}

void Event::remove(ListenerId id) {
  for (Listener& l : listeners_) {
    if (l.id == id && !l.removed) {
      l.removed = true;
      needsCompact_ = true;
    }
  }
  if (depth_ == 0) compact();
}

void Event::clear() {
  for (Listener& l : listeners_) l.removed = true;
  needsCompact_ = true;
  if (depth_ == 0) compact();
}

std::size_t Event::size() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.removed; }));
}

void Event::invoke() {
  ++depth_;
  const std::size_t count = listeners_.size();  // listeners added during the call wait for the next one
  for (std::size_t i = 0; i < count; ++i) {
    if (listeners_[i].removed) continue;
    if (listeners_[i].fn) {
      auto fn = listeners_[i].fn;  // the vector may grow while it runs
      fn();
      continue;
    }
    Component* target = HandleTable<Component>::instance().resolve(listeners_[i].target);
    if (!target) continue;  // its object is gone: the binding lapses with it
    const Operation* op = target->type().findOperation(listeners_[i].operation);
    if (!op) {
      target->world().errorOnce(
          target->type().name() + "." + listeners_[i].operation,
          "scene event bound to unknown operation " + target->type().name() + "." +
              listeners_[i].operation + " on \"" + target->object().name() + "\"; fix the scene's binding");
      continue;
    }
    Value arg = listeners_[i].argument;
    if (kindOf(arg) != op->arg) {
      target->world().errorOnce(target->type().name() + "." + op->name + "#arg",
                                "scene event passes a " + std::string(argKindName(kindOf(arg))) +
                                    " to " + target->type().name() + "." + op->name + ", which takes " +
                                    argKindName(op->arg));
      continue;
    }
    op->call(*target, arg);
  }
  --depth_;
  if (depth_ == 0 && needsCompact_) compact();
}

void Event::compact() {
  needsCompact_ = false;
  std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

}  // namespace dm
