/*
 * Gives each argument kind a fixed lowercase word; a value outside the enum yields "?".
 */
#include "engine/core/value.h"

namespace dm {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "?";
}

}  // namespace dm
