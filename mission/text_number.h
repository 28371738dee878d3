// Writing numbers into UI texts every frame without allocating: the digits are formatted on
// the stack and the text is only touched when what it shows changes.
#pragma once

#include <string_view>

namespace dm {

class Text;

// Shows `value` in plain decimal, followed by `suffix`.
void showNumber(Text* text, int value, std::string_view suffix = {});
// Shows `seconds` as a clock, "mm : ss" (minutes run on past 99). Rounded to the nearest
// second (half to even); a negative or not-a-number time shows 00 : 00, and anything past
// `longest` shows that.
void showClock(Text* text, double seconds, double longest);
// Shows `shown` when it differs from what the text holds.
void showText(Text* text, std::string_view shown);

}  // namespace dm
