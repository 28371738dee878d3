#include "engine/core/event.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

Event::ListenerId Event::bind(Component& target, std::string operation, Value argument) {
  ListenerId id = nextId_++;
  listeners_.push_back(std::make_unique<Listener>(
      Listener{id, target.handle(), std::move(operation), std::move(argument), {}, false}));
  return id;
}

Event::ListenerId Event::add(std::function<void()> fn) {
  ListenerId id = nextId_++;
  listeners_.push_back(std::make_unique<Listener>(Listener{id, {}, {}, {}, std::move(fn), false}));
  return id;
}

void Event::remove(ListenerId id) {
  for (auto& l : listeners_) {
    if (l->id == id && !l->removed) {
      l->removed = true;
      needsCompact_ = true;
    }
  }
  if (depth_ == 0) compact();
}

void Event::clear() {
  for (auto& l : listeners_) l->removed = true;
  needsCompact_ = true;
  if (depth_ == 0) compact();
}

std::size_t Event::size() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->removed; }));
}

void Event::invoke() {
  ++depth_;
  const std::size_t count = listeners_.size();  // listeners added during the call wait for the next one
  for (std::size_t i = 0; i < count; ++i) {
    Listener& l = *listeners_[i];  // boxed: stays put while listeners are added
    if (l.removed) continue;
    if (l.fn) {
      l.fn();
      continue;
    }
    Component* target = HandleTable<Component>::instance().resolve(l.target);
    if (!target) continue;  // its object is gone: the binding lapses with it
    // Removed listeners stay boxed until the outermost call ends, so the call may remove any.
    std::string why;
    if (!target->call(l.operation, l.argument, why))
      target->world().errorOnce(target->type().name() + "." + l.operation,
                                "scene event on \"" + target->object().name() + "\": " + why +
                                    "; fix the scene's binding");
  }
  --depth_;
  if (depth_ == 0 && needsCompact_) compact();
}

void Event::compact() {
  needsCompact_ = false;
  std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

}  // namespace dm
