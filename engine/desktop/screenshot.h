// Reading the finished picture back and saving it as a PNG (the screenshot key, and the
// --screenshot run that tests and people use to check what the game shows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dm::desktop {

// The current framebuffer as RGBA rows, top row first.
void readPixels(int width, int height, std::vector<std::uint8_t>& rgba);
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace dm::desktop
