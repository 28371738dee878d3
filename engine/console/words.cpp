/*
 * Turns console words into typed values, and floats back into text. readArgument chooses by
 * ArgKind: numbers go through parseInt or parseFloat, objects through namedObject, and strings
 * pass unchanged. When a word doesn't fit, it returns false with a reason the command can print.
 */
#include "engine/console/words.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "engine/core/world.h"

namespace dm {

bool parseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // A number too large for int fails through ec; leftover characters leave p short of end.
  return ec == std::errc{} && p == end;
}

bool parseFloat(const std::string& s, float& out) {
  // Plain decimal numbers only: strtof would also take hex and "inf".
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  // The end check refuses "1-2", which passes the character filter; errno catches overflow such as
  // "1e99".
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

std::string formatFloat(float v) {
  std::ostringstream os;
  os << std::setprecision(6) << v;
  return os.str();
}

SceneObject* namedObject(World& world, const std::string& name) {
  // A match by name wins over one by path.
  SceneObject* o = world.findAny(name);
  return o ? o : world.findPath(name);
}

bool readArgument(World& world, ArgKind kind, const std::string& word, Value& out, std::string& why) {
  switch (kind) {
    case ArgKind::None: out = {}; return true;
    case ArgKind::Int: {
      int i = 0;
      if (!parseInt(word, i)) break;
      out = i;
      return true;
    }
    case ArgKind::Float: {
      float f = 0.0f;
      if (!parseFloat(word, f)) break;
      out = f;
      return true;
    }
    case ArgKind::String: out = word; return true;
    case ArgKind::Object: {
      SceneObject* o = namedObject(world, word);
      if (!o) {
        why = "no object named \"" + word + "\"";
        return false;
      }
      out = ObjectRef(o);
      return true;
    }
  }
  // Only the Int and Float cases break out to here.
  why = "\"" + word + "\" is not " + (kind == ArgKind::Int ? "an integer" : "a number");
  return false;
}

}  // namespace dm
