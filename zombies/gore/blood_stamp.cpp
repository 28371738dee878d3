#include "zombies/gore/blood_stamp.h"

#include <algorithm>
#include <cmath>

namespace dm {

bool cutStamps(const PixelImage& atlas, std::array<Stamp, 4>& out) {
  if (atlas.channels != 4 || atlas.width < 2 * kStampSize || atlas.height < 2 * kStampSize ||
      atlas.pixels.size() < static_cast<std::size_t>(atlas.width) * atlas.height * 4)
    return false;
  const glm::ivec2 corners[4] = {{0, 0}, {kStampSize, 0}, {0, kStampSize}, {kStampSize, kStampSize}};
  for (int s = 0; s < 4; ++s)
    for (int y = 0; y < kStampSize; ++y)
      std::copy_n(&atlas.pixels[(static_cast<std::size_t>(corners[s].y + y) * atlas.width + corners[s].x) * 4],
                  kStampSize * 4, &out[static_cast<std::size_t>(s)][static_cast<std::size_t>(y) * kStampSize * 4]);
  return true;
}

glm::ivec2 stampOrigin(glm::vec2 uv) {
  auto axis = [](float t) {
    // A texture coordinate that is not a number lands at the corner rather than outside.
    if (!std::isfinite(t)) t = 0.0f;
    const float o = std::clamp(t * kBloodTextureSize - kHalfStamp, 0.0f, static_cast<float>(kLargestPatchOrigin));
    return static_cast<int>(o);
  };
  return {axis(uv.x), axis(uv.y)};
}

void blendStampPixel(const std::uint8_t* s, std::uint8_t* t) {
  // Grey in thousandths, exactly: 0.299 r + 0.587 g + 0.114 b below the alpha.
  const int grey1000 = 299 * t[0] + 587 * t[1] + 114 * t[2];
  if (grey1000 < 1000 * s[3]) t[0] = t[1] = t[2] = s[3];
  // The texture has no alpha of its own, so the stamp's alpha multiplies nothing further.
  for (int c = 0; c < 3; ++c) {
    // t × s / 255, rounded to the nearest, without the division.
    const unsigned x = static_cast<unsigned>(t[c]) * s[c] + 128u;
    t[c] = static_cast<std::uint8_t>((x + (x >> 8)) >> 8);
  }
}

void paintStamp(PaintablePicture& picture, const Stamp& stamp, glm::vec2 uv, StampPatch& work) {
  const glm::ivec2 o = stampOrigin(uv);
  const PixelRect r{o.x, o.y, kStampSize, kStampSize};
  if (!picture.read(r, work.data())) return;
  // The rule of blendStampPixel over the patch, written out so the compiler can keep it in
  // registers and vectors.
  const std::uint8_t* __restrict s = stamp.data();
  std::uint8_t* __restrict t = work.data();
  for (int i = 0; i < kStampSize * kStampSize; ++i, s += 4, t += 3) {
    const unsigned alpha = s[3];
    const bool lift = 299u * t[0] + 587u * t[1] + 114u * t[2] < 1000u * alpha;
    for (int c = 0; c < 3; ++c) {
      const unsigned x = (lift ? alpha : t[c]) * s[c] + 128u;
      t[c] = static_cast<std::uint8_t>((x + (x >> 8)) >> 8);
    }
  }
  picture.write(r, work.data());
}

}  // namespace dm
