// Which missions a bot run plays: "all", or numbers as the player sees them (1 to 18) and
// ranges of them, "1,4,6-8".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dm::app {

// The 0-based mission indexes named by `text`, ascending, each once. On a bad list returns
// nothing and says what is wrong in `error`.
std::optional<std::vector<int>> parseMissionList(std::string_view text, std::string& error);

}  // namespace dm::app
