// Writing numbers into UI texts every frame without allocating: the digits are formatted on
// the stack and the text is only touched when what it shows changes.
#pragma once

#include <string_view>

namespace dm {

class Text;

// Shows `value` in plain decimal, followed by `suffix`.
void showNumber(Text* text, int value, std::string_view suffix = {});
// Shows `shown` when it differs from what the text holds.
void showText(Text* text, std::string_view shown);

}  // namespace dm
