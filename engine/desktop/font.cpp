/*
 * Turns a TrueType file into a one-channel glyph atlas and places text as textured quads cut from
 * it. load() has to succeed before anything can be measured or laid out; until then lineWidth()
 * gives 0 and layout() adds nothing. Both decode UTF-8 into code points and scale the baked
 * metrics by the wanted size over the bake size. They share mutable scratch vectors, so two
 * threads must not call them on one Font at once.
 */
#include "engine/desktop/font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace dm::desktop {

namespace {
constexpr std::uint32_t kFirst = 32;
constexpr std::uint32_t kCount = 224;  // 32..255: ASCII and Latin-1
}  // namespace

void decodeUtf8(std::string_view s, std::vector<std::uint32_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Strips the length bits from the lead byte. For C3 A9, extra is 1, the mask is 1F and cp
    // starts at 3; the loop then makes 3 * 64 + 41 = 233.
    std::uint32_t cp = extra == 0 ? c : (c & (0x3f >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    out.push_back(ok ? cp : '?');
    // After a bad sequence only one byte is skipped, so a valid character starting at the next
    // byte is still read.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
}

bool Font::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string() + " (install fonts-dejavu-core)";
    return false;
  }
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = file.string() + " is not a TrueType font";
    return false;
  }
  // The atlas is built in a local and stored last, since loaded() tests atlas_; a load that fails
  // leaves the members as they were.
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> packed(kCount);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, atlas.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    error = "font atlas could not be set up";
    return false;
  }
  // 2 x 2 oversampling keeps small HUD texts crisp when drawn below the bake size.
  stbtt_PackSetOversampling(&pack, 2, 2);
  const int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, kFirst, kCount, packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = "font glyphs do not fit the atlas";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = static_cast<float>(ascent) * scale;
  // Font descent is normally negative, so subtracting it adds the depth below the baseline: 800 -
  // (-200) + 0 gives 1000 font units before scaling.
  lineGap_ = static_cast<float>(ascent - descent + gap) * scale;
  glyphs_.resize(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    const stbtt_packedchar& p = packed[i];
    glyphs_[i] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
  }
  atlas_ = std::move(atlas);
  return true;
}

// Code points outside the baked range fall back to '?', so the result is never null once the font
// is loaded.
const Font::Glyph* Font::glyph(std::uint32_t cp) const {
  if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
  return &glyphs_[cp - kFirst];
}

float Font::lineWidth(std::string_view text, float pixelSize) const {
  if (!loaded()) return 0.0f;
  decodeUtf8(text, codepoints_);
  float w = 0.0f;
  for (std::uint32_t cp : codepoints_) w += glyph(cp)->advance;
  return w * pixelSize / kBakeSize;
}

// Makes two passes: the first records where each line starts, the second measures and places the
// lines. Quads are appended, so out may already hold other texts.
void Font::layout(std::string_view text, const glm::vec4& box, float pixelSize, TextAlign align,
                  std::vector<GlyphQuad>& out) const {
  if (!loaded() || text.empty() || pixelSize <= 0.0f) return;
  const float k = pixelSize / kBakeSize;
  decodeUtf8(text, codepoints_);
  // Break into lines: at '\n', and before a word that would cross the box's right edge.
  lineStarts_.clear();
  lineStarts_.push_back(0);
  float x = 0.0f;
  std::size_t lastSpace = std::string_view::npos;
  for (std::size_t i = 0; i < codepoints_.size(); ++i) {
    const std::uint32_t cp = codepoints_[i];
    if (cp == '\n') {
      lineStarts_.push_back(i + 1);
      x = 0.0f;
      lastSpace = std::string_view::npos;
      continue;
    }
    if (cp == ' ') lastSpace = i;
    x += glyph(cp)->advance * k;
    // With advances of 10 and a box 35 wide, "ab cd" reaches 40 at the c, so a line starts after
    // the space and x is measured again from there as 10. A word with no space before it on its
    // line is not split and may overflow the box.
    if (x > box.z && lastSpace != std::string_view::npos && lastSpace + 1 > lineStarts_.back()) {
      lineStarts_.push_back(lastSpace + 1);
      x = 0.0f;
      for (std::size_t j = lastSpace + 1; j <= i; ++j) x += glyph(codepoints_[j])->advance * k;
      lastSpace = std::string_view::npos;
    }
  }
  const float lineHeight = lineGap_ * k;
  const float blockHeight = lineHeight * static_cast<float>(lineStarts_.size());
  // Centres the block, then drops from its top to the first baseline: two lines of 30 in a box 100
  // high start 20 below its top.
  float baseline = box.y + (box.w - blockHeight) * 0.5f + ascent_ * k;
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
    const std::size_t begin = lineStarts_[line];
    // Trailing spaces and the newline are trimmed, so they do not shift centred or right-aligned
    // lines.
    std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : codepoints_.size();
    while (end > begin && (codepoints_[end - 1] == ' ' || codepoints_[end - 1] == '\n')) --end;
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) width += glyph(codepoints_[i])->advance * k;
    float pen = box.x;
    if (align == TextAlign::Center) pen += (box.z - width) * 0.5f;
    else if (align == TextAlign::Right) pen += box.z - width;
    for (std::size_t i = begin; i < end; ++i) {
      const Glyph& g = *glyph(codepoints_[i]);
      // A glyph with an empty atlas rectangle adds no quad, but the pen still advances.
      if (g.x1 > g.x0) {
        // Offsets are in bake-size pixels and are scaled by k; atlas coordinates are only divided
        // by the atlas size.
        out.push_back({{pen + g.xoff * k, baseline + g.yoff * k},
                       {pen + g.xoff2 * k, baseline + g.yoff2 * k},
                       {g.x0 * inv, g.y0 * inv},
                       {g.x1 * inv, g.y1 * inv}});
      }
      pen += g.advance * k;
    }
    baseline += lineHeight;
  }
}

}  // namespace dm::desktop
