// A TrueType font baked once into a glyph atlas (Latin-1, one channel), and the layout of
// texts inside a box: words wrapped to the box's width, lines aligned left, centred or right,
// the block centred vertically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/ui.h"

namespace dm::desktop {

struct GlyphQuad {
  glm::vec2 p0, p1;  // pixels, top-left and bottom-right
  glm::vec2 uv0, uv1;
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 48.0f;  // pixel height the atlas is baked at

  // Reads and bakes the font. Returns false with a reason when the file is missing or bad.
  bool load(const std::filesystem::path& file, std::string& error);
  bool loaded() const { return !atlas_.empty(); }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }

  // Width in pixels of a single line at `pixelSize`.
  float lineWidth(std::string_view text, float pixelSize) const;
  // Lays `text` out in `box` (x, y, w, h pixels); appends one quad per visible glyph.
  void layout(std::string_view text, const glm::vec4& box, float pixelSize, TextAlign align,
              std::vector<GlyphQuad>& out) const;

 private:
  struct Glyph {
    std::uint16_t x0, y0, x1, y1;  // atlas rectangle
    float xoff, yoff, xoff2, yoff2, advance;
  };
  const Glyph* glyph(std::uint32_t codepoint) const;

  std::vector<std::uint8_t> atlas_;
  std::vector<Glyph> glyphs_;  // code points 32..255
  float ascent_ = 0.0f;        // at the bake size
  float lineGap_ = 0.0f;
  mutable std::vector<std::uint32_t> codepoints_;  // scratch, reused
  mutable std::vector<std::size_t> lineStarts_;
};

// Decodes UTF-8; bytes that do not form a character become '?'.
void decodeUtf8(std::string_view text, std::vector<std::uint32_t>& out);

}  // namespace dm::desktop
