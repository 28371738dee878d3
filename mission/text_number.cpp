/*
 * Formats numbers and clock times into stack buffers and passes them to showText, which alone
 * writes to the Text and does so only on a difference.
 */
#include "mission/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/math/math.h"
#include "engine/media/ui.h"

namespace dm {

void showNumber(Text* text, int value, std::string_view suffix) {
  if (!text) return;
  char buffer[48];
  auto [end, ec] = std::to_chars(buffer, buffer + 16, value);
  (void)ec;  // 16 characters always hold an int
  // The suffix gets the 32 characters left after the digits' 16; a longer one is cut.
  const std::size_t n = std::min(suffix.size(), sizeof(buffer) - 16);
  if (n > 0) std::memcpy(end, suffix.data(), n);
  showText(text, std::string_view(buffer, static_cast<std::size_t>(end - buffer) + n));
}

void showClock(Text* text, double seconds, double longest) {
  if (!text) return;
  double s = seconds;
  // Written as a negated comparison so that not-a-number, which fails every comparison, also
  // becomes 0.
  if (!(s > 0.0)) s = 0.0;
  if (s > longest) s = longest;
  long long minutes = static_cast<long long>(std::floor(s / 60.0));
  long long whole = static_cast<long long>(math::roundHalfEven(std::fmod(s, 60.0)));
  // Rounding can reach a full minute: 119.6 s gives 1 minute and 60 seconds, carried here to 02 :
  // 00.
  if (whole == 60) {
    whole = 0;
    minutes += 1;
  }
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "%02lld : %02lld", minutes, whole);
  showText(text, std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

void showText(Text* text, std::string_view shown) {
  if (!text || text->text == shown) return;
  text->text.assign(shown);
}

}  // namespace dm
