// Peers reached by their registered names: the player controller's flags, a hit zone's report
// and a barrel's burst live in other subsystems' components, which the weapons only ever need
// to poke through the operations and fields those components publish. Every lookup is a walk
// over one object's components; nothing here allocates.
#pragma once

#include <string_view>

namespace dm {

class Component;
class SceneObject;

// The component of the registered type `typeName` on `object` (not its children), or null.
Component* componentNamed(const SceneObject& object, std::string_view typeName);

// A bool field of `component` by name; `fallback` when there is no component or no such field.
bool boolField(const Component* component, std::string_view field, bool fallback);
// Sets a bool field by name; false when there is no component or no such field.
bool setBoolField(Component* component, std::string_view field, bool value);
// Sets an object field by name; false when there is no such field.
bool setObjectField(Component& component, std::string_view field, SceneObject* value);
// Calls a parameterless operation by name; false (and the reason logged once) when it fails.
bool callOperation(Component& component, std::string_view operation);

}  // namespace dm
