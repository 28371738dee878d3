/*
 * Keeps the program's list of component types and answers lookups by name, both in that list and
 * among one type's operations, messages and fields. Each lookup scans in registration order and
 * returns the first match or null.
 */
#include "engine/core/component_type.h"

namespace dm {

namespace {

// Filled before main and read-only after: a plain list is enough.
std::vector<const ComponentType*>& typeRegistry() {
  // Built on first use, so types can register during static initialization whatever the order of
  // source files.
  static std::vector<const ComponentType*> types;
  return types;
}

}  // namespace

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Object: return "object";
  }
  return "?";
}

// Stores only the address, so the type must outlive the registry's use.
void registerComponentType(const ComponentType& type) { typeRegistry().push_back(&type); }

const ComponentType* findComponentType(std::string_view name) {
  for (const ComponentType* t : typeRegistry())
    if (t->name() == name) return t;
  return nullptr;
}

const Operation* ComponentType::findOperation(std::string_view name, std::string* why) const {
  for (const Operation& op : operations_)
    if (op.name == name) return &op;
  if (why) *why = name_ + " has no operation \"" + std::string(name) + "\"";
  return nullptr;
}

const Operation* ComponentType::operationFor(std::string_view name, ArgKind given, std::string& why) const {
  const Operation* op = findOperation(name, &why);
  // The kinds must be equal; an int is not converted for an operation that takes a float.
  if (op && op->arg != given) {
    why = name_ + "." + op->name + " takes " + argKindName(op->arg) + ", not " + argKindName(given);
    return nullptr;
  }
  return op;
}

const MessageHandler* ComponentType::findMessage(std::string_view name) const {
  for (const MessageHandler& m : messages_)
    if (m.name == name) return &m;
  return nullptr;
}

const Field* ComponentType::findField(std::string_view name, std::string_view member) const {
  for (const Field& f : fields_)
    if (f.name == name && (member.empty() || f.member == member)) return &f;
  return nullptr;
}

}  // namespace dm
