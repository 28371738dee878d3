// Ref<T>: a weak reference to a scene object or a component. It reads empty once its target
// has been removed, so fields that point at other objects, and static single instances,
// never dangle.
#pragma once

#include <type_traits>

#include "engine/core/handle.h"

namespace dm {

class SceneObject;
class Component;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
  Ref(T& target) : handle_(target.handle()) {}

  T* get() const {
    using Base = std::conditional_t<std::is_base_of_v<Component, T>, Component, SceneObject>;
    return static_cast<T*>(HandleTable<Base>::instance().resolve(handle_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

  bool operator==(const Ref& other) const { return handle_ == other.handle_; }

 private:
  Handle handle_;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace dm
