// A scene event: parameterless, with listeners called in the order they were added. Scene
// data binds a listener as "this component's operation, with this fixed argument"; code may
// add plain functions. A listener may add or remove listeners while the event is being
// called: removed ones are skipped at once, added ones are called from the next call on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace dm {

class Component;

class Event {
 public:
  using ListenerId = std::uint32_t;

  // Calls target.<operation>(argument) when the event fires; the operation is found by name
  // on the target's type at that moment.
  ListenerId bind(Component& target, std::string operation, Value argument = {});
  ListenerId add(std::function<void()> fn);
  void remove(ListenerId id);
  void clear();

  void invoke();
  std::size_t size() const;

 private:
  struct Listener {
    ListenerId id;
    Handle target;
    std::string operation;
    Value argument;
    std::function<void()> fn;
    bool removed = false;
  };
  void compact();

  // Boxed, so a listener that adds listeners while it runs does not move itself.
  std::vector<std::unique_ptr<Listener>> listeners_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace dm
