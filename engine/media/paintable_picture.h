// Paintable pictures: RGB pictures with a mip chain whose pixels the game changes at run time
// (blood holes on a zombie's skin). A change marks a rectangle of the top level dirty; the
// matching rectangles of the smaller levels are rebuilt at once from the one above, so the
// window re-uploads only those rectangles. The pictures live in a world subsystem by name, and
// a material names one as its texture or detail texture like any other picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.h"

namespace dm {

class World;

// A rectangle of pixels: x, y its lower-left corner, w × h its size (rows count from the
// bottom, as texture coordinates do).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The rectangle at mip level `level` that covers `top` (a rectangle of level 0) in a picture
// of the given top size: every pixel of the smaller level built from a changed pixel.
PixelRect mipRect(const PixelRect& top, int level, int topWidth, int topHeight);

class PaintablePicture {
 public:
  static constexpr int kChannels = 3;
  // Up to this many separate changes are kept apart between uploads (the entry and the exit
  // hole of a volley sit far apart); more are merged into their bounding rectangle.
  static constexpr std::size_t kMaxDirty = 16;

  // A square or oblong picture of the given size, every level black. Sizes must be powers of
  // two from 1 to 4096; another size is clamped and rounded down to one.
  PaintablePicture(int width, int height);

  // Every level black again and the whole picture pending, as a new one of the same size.
  void clear();

  int width() const { return width_; }
  int height() const { return height_; }
  int levels() const { return static_cast<int>(levels_.size()); }
  int levelWidth(int level) const;
  int levelHeight(int level) const;
  // Level pixels, rows bottom-up, kChannels bytes a pixel.
  const std::vector<std::uint8_t>& pixels(int level = 0) const { return levels_[static_cast<std::size_t>(level)]; }

  // Replaces the top level with `rgb` (exactly width × height × 3 bytes) and rebuilds the
  // chain; the whole picture becomes dirty. Returns false (and changes nothing) on a wrong size.
  bool load(const std::uint8_t* rgb, std::size_t size);
  // Copies a rectangle of the top level out to / in from a tightly packed buffer of
  // r.w × r.h × 3 bytes. The rectangle must lie inside the picture (false otherwise).
  bool read(const PixelRect& r, std::uint8_t* out) const;
  bool write(const PixelRect& r, const std::uint8_t* in);
  // Rebuilds the smaller levels over what changed since the last call (write() marks it).
  void updateMips();
  // Rebuilds every smaller level from the top one (what a whole-chain upload would need).
  void rebuildAllMips();

  // What the window has to send: the top-level rectangles changed since it last took them
  // (level rectangles follow from mipRect), or `whole` when the picture was (re)loaded.
  struct Changes {
    bool whole = false;
    std::array<PixelRect, kMaxDirty> rects{};
    std::size_t count = 0;
  };
  const Changes& changes() const { return pending_; }
  void clearChanges();
  // Bytes the pending changes hand to the upload (every level's rectangles).
  std::size_t pendingUploadBytes() const;

  // A digest of the pixels as painted: folds in every load and write (their rectangle and
  // bytes), so two runs that painted the same holes in the same order agree.
  std::uint64_t digest() const { return digest_; }

 private:
  void markDirty(const PixelRect& r);
  void downsample(int level, const PixelRect& r);  // level from level - 1 over r (a rect of level)

  int width_, height_;
  std::vector<std::vector<std::uint8_t>> levels_;
  Changes pending_;                       // for the window
  std::array<PixelRect, kMaxDirty> mipDirty_{};  // for updateMips
  std::size_t mipDirtyCount_ = 0;
  static constexpr std::uint64_t kFreshDigest = 0xcbf29ce484222325ull;
  std::uint64_t digest_ = kFreshDigest;
};

// The world's paintable pictures, by name, in the order they were added. A removed picture is
// kept aside and handed out again, cleared, by the next add of its size: a zombie's blood
// texture is 4 MB, and giving that back to the system as a corpse leaves play costs more than
// the rest of the frame.
class PaintablePictures : public Subsystem {
 public:
  // Spare pictures kept at most: a full street's zombies and a few corpses besides.
  static constexpr std::size_t kSpareLimit = 24;

  explicit PaintablePictures(World&) {}
  // Adds (or replaces) the picture under `name`; returns it, black (a new one, or a spare of
  // the same size nothing else holds any more, cleared).
  std::shared_ptr<PaintablePicture> add(std::string name, int width, int height);
  void remove(std::string_view name);
  PaintablePicture* find(std::string_view name) const;
  struct Entry {
    std::string name;
    std::shared_ptr<PaintablePicture> picture;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  // Bumped when a picture is added or removed, so the window drops what it holds for them.
  std::uint64_t generation() const { return generation_; }

 private:
  void keepSpare(std::shared_ptr<PaintablePicture> picture);

  std::vector<Entry> entries_;
  std::vector<std::shared_ptr<PaintablePicture>> spares_;
  std::uint64_t generation_ = 1;
};

}  // namespace dm
