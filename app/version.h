// The game's version, as a recording names the build it was made with.
#pragma once

#include <string_view>

namespace dm::app {

inline constexpr std::string_view kGameVersion = "1.0.2";

}  // namespace dm::app
