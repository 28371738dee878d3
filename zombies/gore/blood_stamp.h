// Blood stamps: the 32 x 32 splats a bullet leaves in a zombie's blood texture, and the rule
// that lays one over the pixels already there (a hole darkens what it covers and never
// lightens a stain made before).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/paintable_picture.h"

namespace dm {

// Pixels handed over as scene data (the stamp atlas, the starting grey): rows bottom-up,
// `channels` bytes a pixel.
struct PixelImage {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;
};

inline constexpr int kBloodTextureSize = 1024;
inline constexpr int kStampSize = 32;
inline constexpr int kHalfStamp = 16;
inline constexpr int kLargestPatchOrigin = kBloodTextureSize - kStampSize;  // 992

// One stamp: 32 x 32 RGBA, rows bottom-up.
using Stamp = std::array<std::uint8_t, kStampSize * kStampSize * 4>;
// The patch a stamp is worked in: 32 x 32 RGB.
using StampPatch = std::array<std::uint8_t, kStampSize * kStampSize * 3>;

// Cuts the four stamps out of an atlas of at least 64 x 64 RGBA pixels: stamps 0 to 3 have
// their lower-left pixels at (0, 0), (32, 0), (0, 32) and (32, 32). False for a smaller atlas
// or one without alpha.
bool cutStamps(const PixelImage& atlas, std::array<Stamp, 4>& out);

// Where the patch of a hit at texture coordinate `uv` starts: centred on the hit, kept flush
// inside the texture at its edges rather than wrapping.
glm::ivec2 stampOrigin(glm::vec2 uv);

// One pixel of the rule: if the texture pixel's grey is below the stamp's alpha it is lifted
// to that grey first; then it is multiplied by the stamp pixel.
void blendStampPixel(const std::uint8_t* stampRgba, std::uint8_t* textureRgb);

// Reads the patch under `uv`, lays the stamp over it and writes it back. The picture's mips
// are left for the caller to update (after both holes of a shot).
void paintStamp(PaintablePicture& picture, const Stamp& stamp, glm::vec2 uv, StampPatch& work);

}  // namespace dm
