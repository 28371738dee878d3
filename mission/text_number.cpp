#include "mission/text_number.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/media/ui.h"

namespace dm {

void showNumber(Text* text, int value, std::string_view suffix) {
  if (!text) return;
  char buffer[48];
  auto [end, ec] = std::to_chars(buffer, buffer + 16, value);
  (void)ec;  // 16 characters always hold an int
  const std::size_t n = std::min(suffix.size(), sizeof(buffer) - 16);
  if (n > 0) std::memcpy(end, suffix.data(), n);
  showText(text, std::string_view(buffer, static_cast<std::size_t>(end - buffer) + n));
}

void showText(Text* text, std::string_view shown) {
  if (!text || text->text == shown) return;
  text->text.assign(shown);
}

}  // namespace dm
