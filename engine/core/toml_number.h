// Whole numbers read from TOML files (settings, data tables). toml++'s own conversion of a float
// to an integer casts before it checks the range, which is undefined for a value like 1e80; here
// integers are taken as written, and a float only when it holds a whole number that an int64
// can hold (so `width = 1280.0` still reads as 1280).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include <toml++/toml.h>

namespace dm {

inline std::optional<std::int64_t> wholeNumber(const toml::node& node) {
  if (const auto* i = node.as_integer()) return i->get();
  const auto* f = node.as_floating_point();
  if (!f) return std::nullopt;
  const double v = f->get();
  // 2^63 is exactly representable; everything below it (and from -2^63 up) converts.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(v) || v < -kLimit || v >= kLimit || std::trunc(v) != v) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

}  // namespace dm
