/*
 * Writes a run to a file as a stream of tagged records: a header with the starting state, then the
 * inputs, the outside changes to settings and store, and a digest for each frame, closed by the
 * final state hash and a checksum. Between start() and finish() the recorder hangs on the world's
 * controls as their trail and is told of inputs and frames. An input is written only when it comes
 * from outside a frame and outside another recorded input, because the replay brings about the
 * rest by itself. Settings and store are compared with a baseline before each input and frame.
 */
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <span>
#include <sstream>

#include "app/replay.h"
#include "app/version.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"

namespace dm::app {

namespace {

// Written to the file once this much has gathered: a few seconds of mouse look, so a crash
// loses little and a quiet run does not write every frame.
constexpr std::size_t kFlushBytes = 4096;

// Console commands that reach the world through the controls, the UI or the frames: their
// inputs and frames are recorded as they arrive, so the line itself is not.
constexpr std::string_view kFedThrough[] = {"hold", "release", "press", "axis", "tap", "click", "frames", "seconds"};
// Console commands that only look: nothing of them to replay.
constexpr std::string_view kLookOnly[] = {"hash", "get",  "int",     "str",       "text", "shown",    "log",
                                          "sounds", "opened", "help", "count", "objects", "timescale",
                                          "dialogs", "hud", "analytics", "expect"};

bool listed(std::string_view name, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Chains the file's name and then its bytes onto h. The name goes in with its terminating zero
// (size() + 1), which keeps name and contents apart: a file "ab" holding "c" does not digest like
// a file "a" holding "bc".
std::uint64_t digestFile(std::uint64_t h, const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  h = replayChecksum(reinterpret_cast<const std::uint8_t*>(name.data()), name.size() + 1, h);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read comes up short and ends the loop, so gcount() and not the chunk's size says
    // how much is fresh: 70000 bytes go in as 65536 and then 4464.
    h = replayChecksum(reinterpret_cast<const std::uint8_t*>(chunk.data()), static_cast<std::size_t>(in.gcount()), h);
  }
  return h;
}

}  // namespace

// The digest covers the .toml files directly in the folder, names included, so editing, adding or
// renaming one makes a different build. A folder that cannot be opened gives the digest of no
// tables instead of an exception.
BuildIdentity buildIdentity(const std::filesystem::path& contentDir) {
  BuildIdentity id;
  id.gameVersion = std::string(kGameVersion);
  const std::filesystem::path dir = contentDir.empty() ? content::dataDir() : contentDir;
  std::vector<std::filesystem::path> tables;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".toml") tables.push_back(entry.path());
  // By name, so the folder's listing order does not change the digest.
  std::sort(tables.begin(), tables.end());
  id.tablesDigest = replayChecksum(nullptr, 0);
  for (const auto& t : tables) id.tablesDigest = digestFile(id.tablesDigest, t);
  return id;
}

// Takes down what the run found before it touched anything: the store's entries and the ad table.
// It therefore has to be built before the content is registered; the start scene and its hash are
// left to start().
Recorder::Recorder(World& world, const Options& options) : world_(world) {
  const BuildIdentity id = buildIdentity(options.contentDir);
  header_.gameVersion = id.gameVersion;
  header_.tablesDigest = id.tablesDigest;
  // From the world and not from the options: in window play main() may have drawn the seed from
  // the clock.
  header_.seed = world.options().seed;
  header_.frameTime = options.frameTime;
  header_.screenWidth = static_cast<std::uint32_t>(kReferenceScreen.x);
  header_.screenHeight = static_cast<std::uint32_t>(kReferenceScreen.y);
  // The reference screen is the size taken for granted, so screenLaidOut() writes a record only
  // once the window differs from it.
  width_ = static_cast<int>(header_.screenWidth);
  height_ = static_cast<int>(header_.screenHeight);
  for (const Store::Entry& e : world.store().entries()) header_.store.push_back({e.key, e.isString, e.number, e.text});
  if (!world.options().dataDir.empty()) {
    const std::filesystem::path ads = world.options().dataDir / "ads.toml";
    // The table's whole text travels in the header, because a replay does not look into the
    // player's folder.
    if (std::ifstream in(ads, std::ios::binary); in) {
      std::ostringstream text;
      text << in.rdbuf();
      header_.hasAdsTable = true;
      header_.adsTable = text.str();
    }
  }
}

// Covers a run that ends without finish(). The trail is taken off only if it is still this
// recorder, and the world has to outlive the recorder for that, as it does in main(), where it is
// declared first.
Recorder::~Recorder() {
  if (world_.controls().trail() == this) world_.controls().setTrail(nullptr);
}

// Call it once the starting scene is loaded: the scene's name and the hash of its state go into
// the header, and the replay compares its own start with them.
bool Recorder::start(const std::filesystem::path& file, std::string& error) {
  file_.open(file, std::ios::binary | std::ios::trunc);
  if (!file_) {
    error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  header_.startScene = world_.sceneName();
  header_.startHash = stateHash(world_);
  out_.header(header_);
  const PlayerSettings& s = world_.settings();
  // The settings and the store as they stand now become the baseline. What registering the content
  // and loading the scene put into the store is not written, since the replay does both again.
  lastOptions_ = s.get();
  lastRevision_ = s.revision();
  lastKeysRevision_ = s.keysRevision();
  lastListening_ = s.listening();
  storeSeen_ = world_.store().entries();
  world_.controls().setTrail(this);
  listening_ = true;
  flush(true);
  return true;
}

// Order matters: late changes to settings and store are written first, then the trail comes off,
// then the end record follows with the hash of the state reached. Nothing may be written after it.
bool Recorder::finish(std::uint64_t& finalHash, std::string& error) {
  if (!listening_) {
    error = "the recording never started";
    return false;
  }
  noteSettings(true);
  noteStore(true);
  world_.controls().setTrail(nullptr);
  listening_ = false;
  finalHash = stateHash(world_);
  out_.tag(Tag::End);
  out_.u64(finalHash);
  // Read after the End tag and the final hash have gone in, and written last.
  out_.u64(out_.checksum());
  flush(true);
  file_.close();
  // Writes are not looked at one by one. A stream that failed stays failed, so this one test after
  // close() also catches an error from an earlier flush.
  if (file_.fail()) {
    error = "the recording could not be written whole (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  return true;
}

bool Recorder::withinInput() const { return recordedLines_ > 0 || insideConsequence(); }

// More than a question: when it returns true it has already written the settings and store records
// that belong before the input. Callers therefore ask it before writing a tag of their own.
bool Recorder::fromOutside() {
  if (!listening_ || world_.inFrame() || withinInput()) return false;
  // The window may have changed the options just before (the settings file, a key), a tool the
  // store: they go first, so the input meets them in the replay as it did here.
  noteSettings(true);
  noteStore(true);
  return true;
}

void Recorder::controlChanged(Change change, std::string_view control, float value) {
  if (!fromOutside()) return;
  auto it = controlIds_.find(control);
  if (it == controlIds_.end()) {
    // A control gets its number at first use, and the size is read before the insertion: the first
    // name is 0, the next 1. The name is written once, just ahead of its first use, and the replay
    // counts the names in the same order.
    it = controlIds_.emplace(std::string(control), controlIds_.size()).first;
    out_.tag(Tag::ControlName);
    out_.text(control);
  }
  switch (change) {
    case Change::Hold: out_.tag(Tag::Hold); break;
    case Change::Release: out_.tag(Tag::Release); break;
    case Change::Press: out_.tag(Tag::Press); break;
    case Change::Axis: out_.tag(Tag::Axis); break;
  }
  out_.varint(it->second);
  if (change == Change::Axis) out_.f32(value);
}

void Recorder::screenTapped(glm::vec2 screen01) {
  if (!fromOutside()) return;
  out_.tag(Tag::TapScreen);
  out_.f32(screen01.x);
  out_.f32(screen01.y);
}

// The sequence number finds the object in the replay; the name is there to confirm that it is the
// same one.
void Recorder::object(Tag tag, const SceneObject& o) {
  out_.tag(tag);
  out_.varint(o.sequence());
  out_.text(o.name());
}

void Recorder::buttonPressed(const Button& button) {
  if (fromOutside()) object(Tag::PressButton, button.object());
}

void Recorder::sliderDragged(const Slider& slider, float value) {
  if (!fromOutside()) return;
  object(Tag::DragSlider, slider.object());
  out_.f32(value);
}

void Recorder::objectTapped(const SceneObject& o) {
  if (fromOutside()) object(Tag::TapObject, o);
}

void Recorder::focusChanged(bool focused) {
  if (fromOutside()) out_.tag(focused ? Tag::FocusGained : Tag::FocusLost);
}

// Lines can nest, so each one pushes a flag, recorded or not, and consoleLineEnds() pops the
// matching one. A line such as `hold` pushes false, and the control change it causes is recorded
// in its place.
void Recorder::consoleLineBegins(std::string_view line) {
  bool record = false;
  if (fromOutside()) {
    std::vector<std::string> words;
    std::string why;
    record = Console::split(line, words, why) && !words.empty() && !listed(words[0], kFedThrough) &&
             !listed(words[0], kLookOnly);
  }
  lines_.push_back(record);
  if (!record) return;
  out_.tag(Tag::ConsoleLine);
  out_.text(line);
  // From here to the matching end withinInput() holds, so what the line sets off is not recorded a
  // second time.
  ++recordedLines_;
}

void Recorder::consoleLineEnds() {
  if (lines_.empty()) return;
  const bool recorded = lines_.back();
  lines_.pop_back();
  // The count falls only for a line that was recorded. After any other line the baselines stay
  // put, so a change it made is still found before the next input or frame.
  if (!recorded || --recordedLines_ > 0) return;
  // What the line set is its own: the replay sets it again by running the line.
  noteSettings(false);
  noteStore(false);
}

SettingsSnapshot Recorder::settingsNow(bool changed, bool keysChanged) const {
  const PlayerSettings& s = world_.settings();
  SettingsSnapshot snap;
  snap.options = s.get();
  snap.changed = changed;
  snap.keysChanged = keysChanged;
  // The bindings are written in every snapshot, though the replay applies them only when
  // keysChanged is set.
  for (std::string_view control : kRebindableControls) snap.keys.emplace_back(control, s.keyOf(control));
  snap.listening = s.listening();
  return snap;
}

void Recorder::noteSettings(bool write) {
  const PlayerSettings& s = world_.settings();
  // Revisions tell a change from a load: options that differ while the revision stood still go out
  // with changed false, and the replay then loads them. With write false only the baseline moves.
  const bool changed = s.revision() != lastRevision_;
  const bool keysChanged = s.keysRevision() != lastKeysRevision_;
  if (!changed && !keysChanged && s.get() == lastOptions_ && s.listening() == lastListening_) return;
  // Only outside changes are written; what a recorded input did is its own.
  if (write && !withinInput()) {
    out_.tag(Tag::Settings);
    out_.settings(settingsNow(changed, keysChanged));
  }
  lastOptions_ = s.get();
  lastRevision_ = s.revision();
  lastKeysRevision_ = s.keysRevision();
  lastListening_ = s.listening();
}

void Recorder::frameBegins(float realFrameSeconds) {
  if (!listening_) return;
  noteSettings(true);
  noteStore(true);
  // A frame a recorded input steps itself (a console line's `mission 0`) comes again with it.
  frameInLine_ = withinInput();
  if (frameInLine_) return;
  // Compared bit for bit, since the replay has to step with exactly the recorded value. Three
  // frames of the same length give one FrameTime record followed by two bare Frame records.
  if (frameTimeKnown_ && std::bit_cast<std::uint32_t>(realFrameSeconds) == std::bit_cast<std::uint32_t>(frameTime_)) {
    out_.tag(Tag::Frame);
  } else {
    out_.tag(Tag::FrameTime);
    out_.f32(realFrameSeconds);
    frameTime_ = realFrameSeconds;
    frameTimeKnown_ = true;
  }
}

// Completes the record that frameBegins() opened: the replay reads the digest straight after the
// tag or frame time, so nothing may be written in between. fromOutside() sees to that by turning
// inputs away while a frame runs.
void Recorder::frameEnded() {
  if (!listening_) return;
  if (frameInLine_) out_.tag(Tag::LineFrame);
  out_.u32(foldDigest(digest_(world_)));
  ++frames_;
  // What the frame itself changed is the game's own: only the new baseline.
  noteSettings(false);
  storeSeen_ = digest_.store();
  flush(false);
}

void Recorder::noteStore(bool write) {
  std::vector<Store::Entry>& now = storeNow_;
  world_.store().entries(now);
  if (write && !withinInput()) {
    // Both lists run in key order: one walk finds what is new or changed. The store forgets no
    // key, so nothing can have gone.
    auto seen = storeSeen_.begin();
    // With a=1, c=3 seen and a=1, b=2, c=4 now, a matches, b meets c and is new, and c differs in
    // value, so b and c are written.
    for (const Store::Entry& e : now) {
      while (seen != storeSeen_.end() && seen->key < e.key) ++seen;
      const bool same = seen != storeSeen_.end() && seen->key == e.key && seen->isString == e.isString &&
                        (e.isString ? seen->text == e.text : seen->number == e.number);
      if (same) continue;
      // The tag carries the type, and a key that turned from number to text counts as changed.
      // Numbers go out as unsigned 32 bits, -1 as 4294967295, and the replay casts them back.
      out_.tag(e.isString ? Tag::StoreText : Tag::StoreInt);
      out_.text(e.key);
      if (e.isString) out_.text(e.text);
      else out_.u32(static_cast<std::uint32_t>(e.number));
    }
  }
  std::swap(storeSeen_, now);  // both keep their room for the next look
}

// The last byte keeps an immediate load apart from an ordinary one, so the replay makes the same
// call.
void Recorder::sceneLoading(std::string_view name, bool now) {
  if (!fromOutside()) return;
  out_.tag(Tag::LoadScene);
  out_.text(name);
  out_.byte(now ? 1 : 0);
}

// Only a change of size is written. The sizes go out as unsigned varints, so a negative one
// becomes 0.
void Recorder::screenLaidOut(int width, int height) {
  if (!fromOutside() || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  out_.tag(Tag::Screen);
  out_.varint(static_cast<std::uint64_t>(std::max(width, 0)));
  out_.varint(static_cast<std::uint64_t>(std::max(height, 0)));
}

void Recorder::flush(bool force) {
  const std::vector<std::uint8_t>& bytes = out_.pending();
  if (bytes.empty() || (!force && bytes.size() < kFlushBytes)) return;
  file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Counted before taken(), because bytes refers to the writer's own buffer and not to a copy.
  written_ += bytes.size();
  out_.taken();
  if (force) file_.flush();
}

// A run that failed keeps its own exit code; a recording that could not be finished turns only a 0
// into 2.
int endRecording(Recorder& recorder, const Options& options, bool window, int code, std::ostream& out,
                 std::ostream& err) {
  std::uint64_t finalHash = 0;
  std::string why;
  if (!recorder.finish(finalHash, why)) {
    err << "deadmile: " << options.record.string() << ": " << why << "\n";
    return code != 0 ? code : 2;
  }
  const std::string hash = hexDigits(finalHash, 16);
  // The same form as the line a matching replay prints, so the two can be compared as text.
  if (window) out << "hash = " << hash << "\n";
  err << "deadmile: recorded " << recorder.frames() << " frames in " << options.record.string() << " ("
      << recorder.bytesWritten() << " bytes), final hash " << hash << "\n";
  return code;
}

}  // namespace dm::app
