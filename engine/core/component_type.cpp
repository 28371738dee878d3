#include "engine/core/component_type.h"

namespace dm {

const Operation* ComponentType::findOperation(std::string_view name) const {
  for (const Operation& op : operations_)
    if (op.name == name) return &op;
  return nullptr;
}

const MessageHandler* ComponentType::findMessage(std::string_view name) const {
  for (const MessageHandler& m : messages_)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace dm
