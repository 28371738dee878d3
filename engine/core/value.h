// The argument an operation, a message or a scene-event binding carries: nothing, an int,
// a float, a string or a scene object.
#pragma once

#include <string>
#include <variant>

#include "engine/core/ref.h"

namespace dm {

enum class ArgKind { None, Int, Float, String, Object };

using Value = std::variant<std::monostate, int, float, std::string, ObjectRef>;

inline ArgKind kindOf(const Value& v) { return static_cast<ArgKind>(v.index()); }
const char* argKindName(ArgKind kind);

// The argument of a named message: none, an int or a float.
struct MessageArg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  float f = 0.0f;

  MessageArg() = default;
  MessageArg(int v) : kind(ArgKind::Int), i(v), f(static_cast<float>(v)) {}
  MessageArg(float v) : kind(ArgKind::Float), i(static_cast<int>(v)), f(v) {}
};

}  // namespace dm
