/*
 * Turns a recording into bytes and back, least significant byte first. The writer appends to a
 * buffer; its owner takes the pending bytes and then calls taken(), which adds them to the running
 * checksum and empties the buffer. The reader holds a whole file and must pass open() first: until
 * then recordsEnd_ is 0 and every read fails. Both halves go through the same fields in the same
 * order with no marks between them, so a change to one needs the same change in the other.
 */
#include "app/replay_file.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace dm::app {

namespace {

// A control name, a console line or an object's name: longer than this is a damaged length.
constexpr std::uint64_t kMaxText = 1u << 20;
// Store keys, bindings, published keys: more than this many is a damaged count.
constexpr std::uint64_t kMaxEntries = 1u << 20;

// One more than the highest gore value the reader accepts: 0 to 2 pass, 3 and up is refused before
// the cast to GoreLevel. A level with a higher value needs this raised, or recordings that hold it
// will not read.
constexpr std::uint8_t kGoreLevels = 3;
constexpr std::uint8_t kAimAssists = 4;

}  // namespace

// Passing an earlier result as `h` carries the hash on, so hashing a file in pieces gives the same
// value as hashing it at once. An empty range returns `h` unchanged.
std::uint64_t replayChecksum(const std::uint8_t* data, std::size_t size, std::uint64_t h) {
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// `digits` is a minimum, padded with zeros: 255 with 8 digits gives "000000ff", while a value that
// needs more prints in full. Sixteen digits, the most a 64-bit value needs, fit the buffer.
std::string hexDigits(std::uint64_t v, int digits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buffer;
}

// --- Writing ------------------------------------------------------------------------------

void ReplayWriter::varint(std::uint64_t v) {
  // Seven bits to a byte, lowest first, the top bit set on all but the last: 300 is 0x12c, so it
  // goes out as 0xac and then 2. Zero skips the loop and still takes one byte.
  while (v >= 0x80) {
    byte(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  byte(static_cast<std::uint8_t>(v));
}

void ReplayWriter::u16(std::uint16_t v) {
  for (int i = 0; i < 2; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ReplayWriter::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ReplayWriter::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ReplayWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void ReplayWriter::text(std::string_view s) {
  varint(s.size());
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void ReplayWriter::header(const ReplayHeader& h) {
  for (char c : kReplayMagic) byte(static_cast<std::uint8_t>(c));
  u16(kReplayFormat);
  text(h.gameVersion);
  u64(h.tablesDigest);
  u64(h.seed);
  f32(h.frameTime);
  text(h.startScene);
  varint(h.screenWidth);
  varint(h.screenHeight);
  u64(h.startHash);
  varint(h.store.size());
  for (const ReplayHeader::StoreValue& v : h.store) {
    text(v.key);
    byte(v.isString ? 1 : 0);
    if (v.isString) text(v.text);
    else u32(static_cast<std::uint32_t>(v.number));
  }
  byte(h.hasAdsTable ? 1 : 0);
  if (h.hasAdsTable) text(h.adsTable);
}

void ReplayWriter::settings(const SettingsSnapshot& s) {
  const PlayerOptions& o = s.options;
  auto flag = [this](bool b) { byte(b ? 1 : 0); };
  auto pairs = [this](const std::vector<std::pair<std::string, std::string>>& list) {
    varint(list.size());
    for (const auto& [a, b] : list) {
      text(a);
      text(b);
    }
  };
  f32(o.masterVolume);
  f32(o.musicVolume);
  f32(o.mouseSensitivity);
  flag(o.invertMouse);
  f32(o.touchSize);
  f32(o.touchOpacity);
  flag(o.toggleAim);
  flag(o.toggleCrouch);
  flag(o.reduceMotion);
  f32(o.textScale);
  flag(o.fullscreen);
  flag(o.batteryMode);
  byte(static_cast<std::uint8_t>(o.gore));
  byte(static_cast<std::uint8_t>(o.aimAssist));
  flag(o.autoFire);
  pairs(o.keyBindings);
  flag(s.changed);
  flag(s.keysChanged);
  pairs(s.keys);
  text(s.listening);
}

// Call this only once the pending bytes are written out, since it drops them.
void ReplayWriter::taken() {
  taken_ = replayChecksum(bytes_.data(), bytes_.size(), taken_);
  bytes_.clear();
}

std::uint64_t ReplayWriter::checksum() const { return replayChecksum(bytes_.data(), bytes_.size(), taken_); }

// --- Reading ------------------------------------------------------------------------------

bool ReplayReader::take(void* out, std::size_t n) {
  // A failed read moves nothing and leaves `out` alone. The second test covers the unsigned
  // difference, which would wrap to a huge number if at_ were past recordsEnd_.
  if (recordsEnd_ - at_ < n || at_ > recordsEnd_) return false;
  std::memcpy(out, bytes_.data() + at_, n);
  at_ += n;
  return true;
}

bool ReplayReader::tag(Tag& t) {
  std::uint8_t b = 0;
  if (!take(&b, 1)) return false;
  t = static_cast<Tag>(b);
  return true;
}

bool ReplayReader::varint(std::uint64_t& v) {
  v = 0;
  // The shifts run 0, 7 and on to 63, ten bytes at most, enough for a 64-bit value. 0xac then 2
  // gives 0x2c + (2 << 7) = 300.
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t b = 0;
    if (!take(&b, 1)) return false;
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;  // more than ten bytes: no number of ours
}

bool ReplayReader::u16(std::uint16_t& v) {
  std::uint8_t b[2];
  if (!take(b, 2)) return false;
  v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}
bool ReplayReader::u32(std::uint32_t& v) {
  std::uint8_t b[4];
  if (!take(b, 4)) return false;
  v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
  return true;
}
bool ReplayReader::u64(std::uint64_t& v) {
  std::uint8_t b[8];
  if (!take(b, 8)) return false;
  v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return true;
}
bool ReplayReader::f32(float& v) {
  std::uint32_t bits = 0;
  if (!u32(bits)) return false;
  v = std::bit_cast<float>(bits);
  return true;
}

bool ReplayReader::text(std::string& s) {
  std::uint64_t n = 0;
  // The length is checked against the bytes left before the string is filled, so a damaged length
  // cannot read past the records or ask for a huge string.
  if (!varint(n) || n > kMaxText || n > recordsEnd_ - at_) return false;
  s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
  at_ += static_cast<std::size_t>(n);
  return true;
}

bool ReplayReader::settings(SettingsSnapshot& s) {
  PlayerOptions& o = s.options;
  auto flag = [this](bool& out) {
    std::uint8_t b = 0;
    if (!take(&b, 1) || b > 1) return false;
    out = b == 1;
    return true;
  };
  auto pairs = [this](std::vector<std::pair<std::string, std::string>>& list) {
    std::uint64_t n = 0;
    if (!varint(n) || n > kMaxEntries) return false;
    list.clear();
    for (std::uint64_t i = 0; i < n; ++i) {
      auto& [a, b] = list.emplace_back();
      if (!text(a) || !text(b)) return false;
    }
    return true;
  };
  std::uint8_t gore = 0, assist = 0;
  // The && chain reads the fields in the writer's order and stops at the first that fails, leaving
  // `s` partly filled; use it only after a true result.
  const bool read = f32(o.masterVolume) && f32(o.musicVolume) && f32(o.mouseSensitivity) && flag(o.invertMouse) &&
                    f32(o.touchSize) && f32(o.touchOpacity) && flag(o.toggleAim) && flag(o.toggleCrouch) &&
                    flag(o.reduceMotion) && f32(o.textScale) && flag(o.fullscreen) && flag(o.batteryMode) &&
                    take(&gore, 1) && take(&assist, 1) && flag(o.autoFire) && pairs(o.keyBindings) &&
                    flag(s.changed) && flag(s.keysChanged) && pairs(s.keys) && text(s.listening);
  if (!read || gore >= kGoreLevels || assist >= kAimAssists) return false;
  o.gore = static_cast<GoreLevel>(gore);
  o.aimAssist = static_cast<AimAssist>(assist);
  return true;
}

bool ReplayReader::readHeader(ReplayHeader& h) {
  std::uint64_t width = 0, height = 0, storeCount = 0;
  if (!text(h.gameVersion) || !u64(h.tablesDigest) || !u64(h.seed) || !f32(h.frameTime) || !text(h.startScene) ||
      !varint(width) || !varint(height) || !u64(h.startHash) || !varint(storeCount) || storeCount > kMaxEntries)
    return false;
  // The frame time test is written as a negation so that NaN, which fails both comparisons, is
  // refused too.
  if (width > 65535 || height > 65535 || !(h.frameTime > 0.0f && h.frameTime <= 1.0f)) return false;
  h.screenWidth = static_cast<std::uint32_t>(width);
  h.screenHeight = static_cast<std::uint32_t>(height);
  h.store.clear();
  for (std::uint64_t i = 0; i < storeCount; ++i) {
    ReplayHeader::StoreValue& v = h.store.emplace_back();
    std::uint8_t kind = 0;
    if (!text(v.key) || !take(&kind, 1) || kind > 1) return false;
    v.isString = kind == 1;
    std::uint32_t number = 0;
    if (v.isString ? !text(v.text) : !u32(number)) return false;
    v.number = static_cast<std::int32_t>(number);
  }
  std::uint8_t ads = 0;
  if (!take(&ads, 1) || ads > 1) return false;
  h.hasAdsTable = ads == 1;
  return !h.hasAdsTable || text(h.adsTable);
}

bool ReplayReader::open(ReplayHeader& header, std::string& error) {
  const std::size_t headStart = sizeof kReplayMagic + 2;
  if (bytes_.size() < sizeof kReplayMagic || std::memcmp(bytes_.data(), kReplayMagic, sizeof kReplayMagic) != 0) {
    error = "is no recording of this game (it does not start with " + std::string(kReplayMagic, sizeof kReplayMagic) +
            ")";
    return false;
  }
  // At least 27 bytes: magic 8, format 2, end 17. The indexing and the subtraction below rely on
  // it.
  if (bytes_.size() < headStart + kReplayEndSize) {
    error = "is cut short: it ends inside its header";
    return false;
  }
  const std::uint16_t format = static_cast<std::uint16_t>(bytes_[8] | (bytes_[9] << 8));
  if (format != kReplayFormat) {
    error = "is in recording format " + std::to_string(format) + "; this build reads format " +
            std::to_string(kReplayFormat) + ": record it again with this build";
    return false;
  }
  const std::size_t endAt = bytes_.size() - kReplayEndSize;
  // Looked at before the checksum so that a cut file gets its own message; a chance match at this
  // place still has to pass the checksum.
  if (bytes_[endAt] != static_cast<std::uint8_t>(Tag::End)) {
    error = "is cut short: it has no end record (the recorded run did not finish, or the file was truncated)";
    return false;
  }
  std::uint64_t stored = 0;
  for (int i = 7; i >= 0; --i) stored = (stored << 8) | bytes_[bytes_.size() - 8 + static_cast<std::size_t>(i)];
  if (replayChecksum(bytes_.data(), bytes_.size() - 8) != stored) {
    error = "is damaged: its checksum does not match its contents";
    return false;
  }
  for (int i = 7; i >= 0; --i) finalHash_ = (finalHash_ << 8) | bytes_[endAt + 1 + static_cast<std::size_t>(i)];
  // Records stop in front of the end tag, so atEnd() turns true there and no later read hands out
  // the tag, hash or checksum. In a file of 100 bytes the tag is at 83, the hash at 84 to 91, the
  // checksum at 92 to 99.
  recordsEnd_ = endAt;
  at_ = headStart;
  if (!readHeader(header)) {
    error = "is damaged: its header does not read";
    return false;
  }
  return true;
}

}  // namespace dm::app
