/*
 * Cuts the text at commas, reads each item as one number or a dash range, and ticks its missions
 * in a table of flags that is read out at the end. The first bad item stops the parse with a
 * message. Numbers stay 1-based until they index the table.
 */
#include "app/bot/mission_list.h"

#include <algorithm>
#include <charconv>

#include "progress/keys.h"

namespace dm::app {

namespace {

constexpr int kFirst = 1, kLast = keys::kLastMission + 1;  // as the player numbers them

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool number(std::string_view s, int& out) {
  s = trimmed(s);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character that does not fit, so "4x" reads as 4 and only the
  // `end` test refuses it.
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<std::vector<int>> parseMissionList(std::string_view text, std::string& error) {
  const std::string range = "missions are numbered " + std::to_string(kFirst) + " to " + std::to_string(kLast);
  if (trimmed(text) == "all") {
    std::vector<int> all;
    for (int m = 0; m < kLast; ++m) all.push_back(m);
    return all;
  }
  std::vector<bool> chosen(kLast, false);
  std::size_t at = 0;
  // With `<=`, an empty text or a trailing comma still yields a last, empty item, which number()
  // refuses.
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    int from = 0, to = 0;
    // A lone "4" fills both ends; "-3" has nothing left of its dash and fails.
    const bool ok = dash == std::string_view::npos ? number(item, from) && number(item, to)
                                                   : number(item.substr(0, dash), from) &&
                                                         number(item.substr(dash + 1), to);
    if (!ok) {
      error = "\"" + std::string(item) + "\" in \"" + std::string(text) +
              "\" is no mission number or range; give all, or a list like 1,4,6-8 (" + range + ")";
      return std::nullopt;
    }
    // Keeps m - 1 inside the table below.
    if (from < kFirst || to > kLast || from > to) {
      error = "\"" + std::string(trimmed(item)) + "\" is outside the campaign: " + range;
      return std::nullopt;
    }
    for (int m = from; m <= to; ++m) chosen[static_cast<std::size_t>(m - 1)] = true;
    at = comma + 1;
  }
  std::vector<int> list;
  for (int m = 0; m < kLast; ++m)
    if (chosen[static_cast<std::size_t>(m)]) list.push_back(m);
  return list;
}

}  // namespace dm::app
