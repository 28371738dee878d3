// The recording file: what a run took in from outside, frame by frame, with each frame's state
// digest, so a headless replay can feed the same inputs and say where it parts.
//
// Binary, little-endian, read whole and written as the run goes:
//   magic "DMREPLAY", u16 format version
//   header  the build (the game's version, a digest of the data tables), the seed, the console's
//           frame time, the start scene, the screen the UI was laid out on, the digest of the
//           start state, the store as the run found it, the data folder's ads.toml
//   records a tag byte each (Tag) and its payload; a frame with no input is its tag and its
//           32-bit state digest (FrameDigest): five bytes
//   end     Tag::End, the final state hash (64 bits), the FNV-1a checksum of every byte before it
// Binary rather than text: a window run's mouse look changes an axis nearly every frame, and
// floats must come back bit for bit; the checksum tells a damaged file from a run that parts.
//
// Numbers: unsigned ones as LEB128 varints, floats as their four bytes, strings as a varint
// length and the bytes. Controls are named once and then referred to by number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/media/player_settings.h"

namespace dm::app {

inline constexpr char kReplayMagic[8] = {'D', 'M', 'R', 'E', 'P', 'L', 'A', 'Y'};
// One more whenever the records or the frame digest (FrameDigest) change: an older file is then
// refused by its format rather than parting at its first frame.
inline constexpr std::uint16_t kReplayFormat = 1;

enum class Tag : std::uint8_t {
  Frame = 0x01,          // the previous frame's time again; u32 digest
  FrameTime = 0x02,      // f32 frame time; u32 digest
  LineFrame = 0x03,      // stepped by the input before it (a console line), at its own frame time; u32 digest
  ControlName = 0x10,    // string: the next control number's name
  Hold = 0x11,           // varint control
  Release = 0x12,        // varint control
  Press = 0x13,          // varint control
  Axis = 0x14,           // varint control, f32 value
  TapScreen = 0x20,      // f32 x, f32 y in [0, 1]
  PressButton = 0x21,    // varint object sequence, string object name
  DragSlider = 0x22,     // varint object sequence, string object name, f32 value
  TapObject = 0x23,      // varint object sequence, string object name
  FocusLost = 0x24,
  FocusGained = 0x25,
  Settings = 0x26,       // see writeSettings
  ConsoleLine = 0x27,    // string: a console line that changes the run (not one fed through the controls)
  Screen = 0x28,         // varint width, varint height: the window laid the UI out on another size
  StoreInt = 0x29,       // string key, u32 value: written into the store from outside
  StoreText = 0x2a,      // string key, string value
  LoadScene = 0x2b,      // string scene, u8 1: loaded at once, 0: for the next frame's end
  End = 0x7f,            // u64 final hash, u64 checksum
};

// The player's options as the world saw them between two frames, and whether they reached it
// as a change (the game notices) or as a load (it does not).
struct SettingsSnapshot {
  PlayerOptions options;
  bool changed = false;       // the revision moved
  bool keysChanged = false;   // the published keys were given again
  std::vector<std::pair<std::string, std::string>> keys;  // control -> key, as published
  std::string listening;
  bool operator==(const SettingsSnapshot&) const = default;
};

struct ReplayHeader {
  std::string gameVersion;
  std::uint64_t tablesDigest = 0;
  std::uint64_t seed = 1;
  float frameTime = 1.0f / 60.0f;
  std::string startScene;
  std::uint32_t screenWidth = 1280, screenHeight = 720;
  std::uint64_t startHash = 0;
  struct StoreValue {
    std::string key;
    bool isString = false;
    std::int32_t number = 0;
    std::string text;
  };
  std::vector<StoreValue> store;
  bool hasAdsTable = false;
  std::string adsTable;
};

// FNV-1a, 64 bits: the file's checksum.
std::uint64_t replayChecksum(const std::uint8_t* data, std::size_t size, std::uint64_t h = 1469598103934665603ull);
// `v` as `digits` lowercase hex digits, as the "hash = " line and the parting report print it.
std::string hexDigits(std::uint64_t v, int digits);

// What a frame record keeps of the frame's digest (FrameDigest): 32 bits.
constexpr std::uint32_t foldDigest(std::uint64_t digest) {
  return static_cast<std::uint32_t>(digest ^ (digest >> 32));
}

class ReplayWriter {
 public:
  void byte(std::uint8_t b) { bytes_.push_back(b); }
  void tag(Tag t) { byte(static_cast<std::uint8_t>(t)); }
  void varint(std::uint64_t v);
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void f32(float v);
  void text(std::string_view s);
  void header(const ReplayHeader& h);
  void settings(const SettingsSnapshot& s);

  // Hands over what was written since the last take (to go to the file), keeping the checksum.
  const std::vector<std::uint8_t>& pending() const { return bytes_; }
  void taken();
  // The checksum of everything written so far, pending bytes included.
  std::uint64_t checksum() const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t taken_ = 1469598103934665603ull;
};

// Reads a whole recording from memory. Every read checks its bounds: a short or damaged file
// reads as an error, never past its end.
class ReplayReader {
 public:
  explicit ReplayReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Checks the magic, the format, that the file ends in its end record and the checksum, and
  // reads the header. On failure `error` says what is wrong with the file.
  bool open(ReplayHeader& header, std::string& error);

  bool atEnd() const { return at_ >= recordsEnd_; }
  bool tag(Tag& t);
  bool u8(std::uint8_t& v) { return take(&v, 1); }
  bool varint(std::uint64_t& v);
  bool u16(std::uint16_t& v);
  bool u32(std::uint32_t& v);
  bool u64(std::uint64_t& v);
  bool f32(float& v);
  bool text(std::string& s);
  bool settings(SettingsSnapshot& s);
  std::size_t offset() const { return at_; }
  // The final hash, from the end record (valid once open succeeded).
  std::uint64_t finalHash() const { return finalHash_; }

 private:
  bool take(void* out, std::size_t n);
  bool readHeader(ReplayHeader& h);

  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::size_t recordsEnd_ = 0;
  std::uint64_t finalHash_ = 0;
};

// The bytes of the end record and the checksum, after the records: 1 + 8 + 8.
inline constexpr std::size_t kReplayEndSize = 17;

}  // namespace dm::app
