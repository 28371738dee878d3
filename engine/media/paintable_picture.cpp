/*
 * Edits pictures on the CPU and tracks which parts the smaller mip levels and the upload still
 * have to catch up with. write() changes the top level only, so updateMips() has to run before the
 * smaller levels match it; clearChanges() is called once the pending changes have been sent. The
 * two dirty lists are emptied separately, so either step may lag behind the other. The store at
 * the end hands pictures out by name and recycles removed ones through a list of spares.
 */
#include "engine/media/paintable_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dm {

namespace {

// Rounds down, so 1000 gives 512; anything below 2 gives 1.
int floorPow2(int v) {
  int p = 1;
  while (p * 2 <= v) p *= 2;
  return p;
}

// The side a picture gets for a requested one: clamped to 1..4096, rounded down to a power of two.
int side(int v) { return floorPow2(std::clamp(v, 1, 4096)); }

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Adds `r` to a small list of rectangles, folding everything into one when the list is full.
void addRect(std::array<PixelRect, PaintablePicture::kMaxDirty>& list, std::size_t& count, const PixelRect& r) {
  if (count < list.size()) {
    list[count++] = r;
    return;
  }
  // A 17th rectangle merges with the 16 held, which leaves one entry and room for 15 more. The
  // merged box may cover pixels that never changed: that costs extra work but misses no change.
  PixelRect all = r;
  for (std::size_t i = 0; i < count; ++i) all = bounding(all, list[i]);
  list[0] = all;
  count = 1;
}

// Folds bytes into the digest, eight at a time in four independent lanes (a multiply and a
// shift a word), fast enough to run over every patch painted.
void fold(std::uint64_t& h, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
  std::uint64_t lane[4] = {h, h ^ 0x9e3779b97f4a7c15ull, h + 0xc2b2ae3d27d4eb4full, ~h};
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      // Copying the word out avoids an unaligned read. It is taken in the machine's byte order, so
      // digests compare only between machines of the same order.
      std::memcpy(&w, p + i + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  // Starting from the size makes the length count as well as the bytes. The loop then rotates in
  // the up to 31 bytes left over from the 32-byte blocks.
  std::uint64_t tail = size;
  for (; i < size; ++i) tail = (tail << 8 | tail >> 56) ^ p[i];
  std::uint64_t out = tail;
  for (std::uint64_t l : lane) {
    out = (out ^ l) * kMul;
    out ^= out >> 32;
  }
  h = out;
}

}  // namespace

PixelRect mipRect(const PixelRect& top, int level, int topWidth, int topHeight) {
  if (top.empty()) return {};
  const int lw = std::max(1, topWidth >> level), lh = std::max(1, topHeight >> level);
  const int x0 = std::min(top.x >> level, lw - 1), y0 = std::min(top.y >> level, lh - 1);
  // Shifts the last pixel inside the rectangle, not the edge past it, so a partly covered pixel is
  // included. With x 5 and w 3, pixels 5 to 7 map at level 1 to 2 and 3, giving x 2 and w 2.
  const int x1 = std::min((top.x + top.w - 1) >> level, lw - 1);
  const int y1 = std::min((top.y + top.h - 1) >> level, lh - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

PaintablePicture::PaintablePicture(int width, int height)
    : width_(side(width)), height_(side(height)) {
  int w = width_, h = height_;
  for (;;) {
    // The chain runs down to 1 × 1, and a side that reaches 1 stays there: 8 × 2 is followed by 4
    // × 1, 2 × 1 and 1 × 1.
    levels_.emplace_back(static_cast<std::size_t>(w) * h * kChannels, std::uint8_t{0});
    if (w == 1 && h == 1) break;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  pending_.whole = true;
}

void PaintablePicture::clear() {
  for (auto& level : levels_) std::fill(level.begin(), level.end(), std::uint8_t{0});
  pending_ = Changes{};
  pending_.whole = true;
  mipDirtyCount_ = 0;
  // Restarting the digest lets a recycled picture agree with a new one painted the same way.
  digest_ = kFreshDigest;
}

int PaintablePicture::levelWidth(int level) const { return std::max(1, width_ >> level); }
int PaintablePicture::levelHeight(int level) const { return std::max(1, height_ >> level); }

bool PaintablePicture::load(const std::uint8_t* rgb, std::size_t size) {
  if (!rgb || size != levels_[0].size()) return false;
  std::memcpy(levels_[0].data(), rgb, size);
  rebuildAllMips();
  pending_.whole = true;
  // `whole` already covers every rectangle, so the separate ones are dropped.
  pending_.count = 0;
  mipDirtyCount_ = 0;
  // Continues from the current digest, so earlier painting still counts after a load.
  fold(digest_, rgb, size);
  return true;
}

bool PaintablePicture::read(const PixelRect& r, std::uint8_t* out) const {
  if (r.empty() || r.x < 0 || r.y < 0 || r.x + r.w > width_ || r.y + r.h > height_) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(r.w) * kChannels;
  for (int row = 0; row < r.h; ++row)
    std::memcpy(out + row * rowBytes,
                levels_[0].data() + (static_cast<std::size_t>(r.y + row) * width_ + r.x) * kChannels, rowBytes);
  return true;
}

bool PaintablePicture::write(const PixelRect& r, const std::uint8_t* in) {
  if (r.empty() || r.x < 0 || r.y < 0 || r.x + r.w > width_ || r.y + r.h > height_) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(r.w) * kChannels;
  for (int row = 0; row < r.h; ++row)
    std::memcpy(levels_[0].data() + (static_cast<std::size_t>(r.y + row) * width_ + r.x) * kChannels,
                in + row * rowBytes, rowBytes);
  // The place goes into the digest too; otherwise the same bytes painted elsewhere would give the
  // same result.
  const int where[4] = {r.x, r.y, r.w, r.h};
  fold(digest_, where, sizeof where);
  fold(digest_, in, rowBytes * static_cast<std::size_t>(r.h));
  markDirty(r);
  return true;
}

void PaintablePicture::markDirty(const PixelRect& r) {
  addRect(mipDirty_, mipDirtyCount_, r);
  // While the whole picture is pending there is no need to list parts of it. The mip list above
  // still needs the rectangle, as the smaller levels are stale either way.
  if (!pending_.whole) addRect(pending_.rects, pending_.count, r);
}

// Averages each 2 × 2 block of the level above, channel by channel. Adding 2 before the shift
// rounds to nearest: 1, 1, 2, 2 sums to 6, and 8 >> 2 gives 2. The level above must already be up
// to date over the source area.
void PaintablePicture::downsample(int level, const PixelRect& r) {
  const std::uint8_t* src = levels_[static_cast<std::size_t>(level - 1)].data();
  std::uint8_t* dst = levels_[static_cast<std::size_t>(level)].data();
  const int sw = levelWidth(level - 1), sh = levelHeight(level - 1), dw = levelWidth(level);
  // A level of width (or height) 1 under one of 1 takes the same source column (row) twice.
  const std::size_t dx = sw > 1 ? kChannels : 0;
  const std::size_t dy = sh > 1 ? static_cast<std::size_t>(sw) * kChannels : 0;
  const int step = sw > 1 ? 2 : 1;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint8_t* a = src + (static_cast<std::size_t>(sh > 1 ? 2 * y : y) * sw + static_cast<std::size_t>(r.x) * step) * kChannels;
    std::uint8_t* o = dst + (static_cast<std::size_t>(y) * dw + r.x) * kChannels;
    for (int x = 0; x < r.w; ++x, a += step * kChannels, o += kChannels)
      for (int ch = 0; ch < kChannels; ++ch)
        o[ch] = static_cast<std::uint8_t>((a[ch] + a[dx + ch] + a[dy + ch] + a[dy + dx + ch] + 2) >> 2);
  }
}

void PaintablePicture::updateMips() {
  // Levels go in rising order because each reads the one before. Taking one rectangle through the
  // whole chain before the next is still right: a pixel that read stale data from a later
  // rectangle's area is rebuilt in that rectangle's own pass.
  for (std::size_t i = 0; i < mipDirtyCount_; ++i)
    for (int level = 1; level < levels(); ++level)
      downsample(level, mipRect(mipDirty_[i], level, width_, height_));
  mipDirtyCount_ = 0;
}

void PaintablePicture::rebuildAllMips() {
  for (int level = 1; level < levels(); ++level)
    downsample(level, {0, 0, levelWidth(level), levelHeight(level)});
  mipDirtyCount_ = 0;
}

void PaintablePicture::clearChanges() {
  pending_.whole = false;
  pending_.count = 0;
}

std::size_t PaintablePicture::pendingUploadBytes() const {
  std::size_t bytes = 0;
  if (pending_.whole) {
    for (const auto& l : levels_) bytes += l.size();
    return bytes;
  }
  // One changed pixel in a 4 × 4 picture costs 3 bytes on each of 3 levels, 9 in all, against 63
  // for the whole chain. Overlapping rectangles are counted separately.
  for (std::size_t i = 0; i < pending_.count; ++i)
    for (int level = 0; level < levels(); ++level) {
      const PixelRect r = mipRect(pending_.rects[i], level, width_, height_);
      bytes += static_cast<std::size_t>(r.w) * r.h * kChannels;
    }
  return bytes;
}

std::shared_ptr<PaintablePicture> PaintablePictures::add(std::string name, int width, int height) {
  std::shared_ptr<PaintablePicture> picture;
  // A spare still held elsewhere (a removed zombie not yet freed) is left until it is let go.
  const auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const std::shared_ptr<PaintablePicture>& p) {
    // A count of 1 means the spare list is the only owner, so clearing the picture can't change it
    // under another holder. The request goes through side() because pictures store the rounded
    // size.
    return p.use_count() == 1 && p->width() == side(width) && p->height() == side(height);
  });
  if (spare != spares_.end()) {
    picture = std::move(*spare);
    spares_.erase(spare);
    picture->clear();
  } else {
    picture = std::make_shared<PaintablePicture>(width, height);
  }
  ++generation_;
  for (Entry& e : entries_)
    if (e.name == name) {
      // Replacing within the entry keeps its place in the order. The old picture becomes a spare,
      // reusable once its other holders let go.
      keepSpare(std::exchange(e.picture, picture));
      return picture;
    }
  entries_.push_back({std::move(name), picture});
  return picture;
}

void PaintablePictures::remove(std::string_view name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  if (it == entries_.end()) return;
  keepSpare(std::move(it->picture));
  entries_.erase(it);
  ++generation_;
}

void PaintablePictures::keepSpare(std::shared_ptr<PaintablePicture> picture) {
  // When the list is full the pointer is simply dropped, which frees the picture unless someone
  // else still holds it.
  if (picture && spares_.size() < kSpareLimit) spares_.push_back(std::move(picture));
}

// Returns a borrowed pointer, or null for an unknown name. Don't keep it across add() or remove():
// the picture may be freed, or cleared and handed out under another name.
PaintablePicture* PaintablePictures::find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e.picture.get();
  return nullptr;
}

}  // namespace dm
