/*
 * Copies the framebuffer into a tightly packed, top-down RGBA buffer and writes such a buffer out
 * as a PNG, with the same width and height passed to both steps.
 */
#include "engine/desktop/screenshot.h"

#include <algorithm>
#include <cstring>

#include <stb_image_write.h>

#include "engine/desktop/gl_api.h"

namespace dm::desktop {

void readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * static_cast<std::size_t>(height));
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom; pictures start at the top.
  std::vector<std::uint8_t> swap(row);
  // Swaps mirrored rows in place. A height of 5 swaps rows 0 and 4, then 1 and 3; row 2 is already
  // in place.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  std::error_code ec;
  // A failure here is not reported by itself: the PNG write below then fails and sets the error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace dm::desktop
