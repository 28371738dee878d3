/*
 * Reaches components through their registered type data instead of their C++ classes: a component
 * by type name, a field by name and kind, an operation by name. Both bool getters go through
 * boolFieldOf and read, so they fall back alike; the setters and callOperation report failure as
 * false.
 */
#include "player/peers.h"

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm {

Component* componentNamed(const SceneObject& object, std::string_view typeName) {
  for (const std::unique_ptr<Component>& c : object.components())
    if (c->type().name() == typeName) return c.get();
  return nullptr;
}

namespace {
const Field* boolFieldOf(const ComponentType& type, std::string_view field) {
  const Field* f = type.findField(field);
  // List fields are refused because read only takes the element at index 0.
  return f && f->kind == FieldKind::Bool && !f->list ? f : nullptr;
}

bool read(const Field* f, const Component& component, bool fallback) {
  if (!f) return fallback;
  const Value v = f->get(component, 0);
  return std::holds_alternative<int>(v) ? std::get<int>(v) != 0 : fallback;
}
}  // namespace

bool boolField(const Component* component, std::string_view field, bool fallback) {
  if (!component) return fallback;
  return read(boolFieldOf(component->type(), field), *component, fallback);
}

bool PeerFlag::get(const Component* component, bool fallback) {
  if (!component) return fallback;
  // The lookup repeats only when the type differs from the last one. A null result is kept too, so
  // a type without the field isn't searched again on every read.
  if (&component->type() != type_) {
    type_ = &component->type();
    found_ = boolFieldOf(*type_, field_);
  }
  return read(found_, *component, fallback);
}

bool setBoolField(Component* component, std::string_view field, bool value) {
  if (!component) return false;
  const Field* f = component->type().findField(field);
  if (!f || f->kind != FieldKind::Bool || f->list) return false;
  // set answers with a text that is empty on success.
  return f->set(*component, 0, Value(value ? 1 : 0)).empty();
}

bool setObjectField(Component& component, std::string_view field, SceneObject* value) {
  const Field* f = component.type().findField(field);
  if (!f || f->kind != FieldKind::Object || f->list) return false;
  return f->set(component, 0, Value(ObjectRef(value))).empty();
}

bool callOperation(Component& component, std::string_view operation) {
  std::string why;
  if (component.call(operation, Value{}, why)) return true;
  // The key joins type and operation, so different failing pairs are reported separately.
  component.world().errorOnce("peer-op:" + component.type().name() + "." + std::string(operation),
                              why + "; the weapons call it on every hit");
  return false;
}

}  // namespace dm
