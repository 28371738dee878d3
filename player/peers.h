// Peers reached by their registered names: the player controller's flags, a hit zone's report
// and a barrel's burst live in other subsystems' components, which the weapons only ever need
// to poke through the operations and fields those components publish. Every lookup is a walk
// over one object's components; nothing here allocates.
#pragma once

#include <string_view>

namespace dm {

class Component;
class ComponentType;
class SceneObject;
struct Field;

// The component of the registered type `typeName` on `object` (not its children), or null.
Component* componentNamed(const SceneObject& object, std::string_view typeName);

// A bool field of `component` by name; `fallback` when there is no component or no such field.
bool boolField(const Component* component, std::string_view field, bool fallback);
// A bool field read every frame: the field is looked up by name once per component type, not
// on every read.
class PeerFlag {
 public:
  explicit PeerFlag(std::string_view field) : field_(field) {}
  // The field of `component`; `fallback` when there is no component or no such field.
  bool get(const Component* component, bool fallback);

 private:
  std::string_view field_;
  const ComponentType* type_ = nullptr;  // the type `found_` was looked up on
  const Field* found_ = nullptr;
};

// Sets a bool field by name; false when there is no component or no such field.
bool setBoolField(Component* component, std::string_view field, bool value);
// Sets an object field by name; false when there is no such field.
bool setObjectField(Component& component, std::string_view field, SceneObject* value);
// Calls a parameterless operation by name; false (and the reason logged once) when it fails.
bool callOperation(Component& component, std::string_view operation);

}  // namespace dm
