/*
 * Plays a recording in a fresh world and tells whether it goes the same way. runReplay() reads the
 * file, compares the build and the start state with the header, and rebuilds the recorded start.
 * Player then takes the records in order, repeating inputs and stepping frames. It is also the
 * trail on the world's controls, because frameEnded() is where it learns of a finished frame,
 * whoever stepped it, and compares the digests. The first difference or damaged record ends the
 * replay.
 */
#include "app/replay.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <streambuf>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm::app {

namespace {

// A recording larger than this is no recording of ours (an hour of mouse look is a few MB).
constexpr std::uintmax_t kMaxRecording = 1ull << 30;

// Where the replayed console lines print: the recorded run's output is not the replay's.
class NullBuffer : public std::streambuf {
 protected:
  // Returning the character tells the stream it was taken, so the stream stays good while nothing
  // is kept.
  int overflow(int c) override { return c; }
};

// A folder of its own for the ad networks' table while the replay runs; gone afterwards.
class ScratchFolder {
 public:
  bool make(std::string& error) {
    std::error_code ec;
    std::random_device entropy;  // only the folder's name: nothing of the run depends on it
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) {
      error = "no temporary folder: " + ec.message();
      return false;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
      path_ = base / ("deadmile-replay-" + hexDigits(entropy(), 8));
      // True only when this call made the folder. A name already in use gives false, and the next
      // attempt draws another.
      if (std::filesystem::create_directory(path_, ec)) return true;
    }
    error = "cannot make a scratch folder in " + base.string();
    // At this point path_ names a folder this object did not make; cleared, it keeps the
    // destructor from deleting it.
    path_.clear();
    return false;
  }
  // The error code form is used so that a failed removal does not throw out of a destructor.
  // runReplay() declares the folder before the world, so the world is gone by the time the folder
  // goes.
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Feeds the recording into the world and checks each frame the world steps against it, those
// the replay steps itself and those a replayed console line steps.
class Player final : public InputTrail {
 public:
  Player(World& world, Console& console, ReplayReader& in) : world_(world), console_(console), in_(in) {}

  // Returns the exit code; on a parting or a damaged record, the message is in `report`.
  int run(std::string& report);
  int frames() const { return frame_; }

  // The inputs the player feeds in may be reported back to it as the trail. They come from the
  // recording, so there is nothing to do with them.
  void controlChanged(Change, std::string_view, float) override {}
  void screenTapped(glm::vec2) override {}
  void buttonPressed(const Button&) override {}
  void sliderDragged(const Slider&, float) override {}
  void objectTapped(const SceneObject&) override {}
  void focusChanged(bool) override {}
  void consoleLineBegins(std::string_view) override {}
  void consoleLineEnds() override {}
  void frameBegins(float) override {}
  void frameEnded() override;

 private:
  bool feed(Tag tag);
  bool step();
  bool control(Tag tag);
  bool object(Tag tag);
  bool settings();
  SceneObject* bySequence(std::uint64_t sequence) const;
  // The first parting: at the frame about to run (or just run), what each side has there.
  void part(int frame, const std::string& recorded, const std::string& replayed);
  bool damaged(const std::string& what);

  World& world_;
  Console& console_;
  ReplayReader& in_;
  FrameDigest digest_;
  // Names in the order of their ControlName records; the number in a later control record is the
  // index here.
  std::vector<std::string> controls_;
  float frameTime_ = 0.0f;
  bool frameTimeKnown_ = false;
  bool inputRunning_ = false;  // an input is being fed: the frames it steps are the recording's next
  // The recorded digest for the frame being run. feed() sets it before stepping a frame, and
  // frameEnded() reads it itself for the frames of an input.
  std::uint32_t expected_ = 0;
  // Frames finished so far. An input that cannot be repeated is therefore reported at frame_ + 1,
  // the frame about to run.
  int frame_ = 0;
  // Leaves kReplayMatches once and then stays: part() and damaged() both keep the first finding,
  // since whatever follows it is only a consequence.
  int code_ = kReplayMatches;
  std::string report_;
};

void Player::part(int frame, const std::string& recorded, const std::string& replayed) {
  if (code_ != kReplayMatches) return;
  code_ = kReplayParts;
  report_ = "parts from the recording at frame " + std::to_string(frame) + " (recorded " + recorded + ", replayed " +
            replayed + ")";
}

// Returns false in every case, so a reader of a record can report and give up in one statement.
bool Player::damaged(const std::string& what) {
  if (code_ == kReplayMatches) {
    code_ = kReplayUnreadable;
    report_ = "is damaged: " + what + " (at byte " + std::to_string(in_.offset()) + ")";
  }
  return false;
}

void Player::frameEnded() {
  // Counted before the comparison, so the first frame is number 1 and a parting names the frame
  // just run. After a finding, a console line may still step further frames; they are counted, but
  // nothing more is read for them.
  ++frame_;
  if (code_ != kReplayMatches) return;
  if (inputRunning_) {
    // A replayed input (a console line) steps frames of its own: the recording has them next.
    Tag tag{};
    if (!in_.tag(tag)) {
      damaged("an input's frames run past the end");
      return;
    }
    // Another tag here means that the recorded input had no more frames while the replayed one
    // just stepped another. The opposite case, frames left over, turns up in feed() as a LineFrame
    // of its own. The tag is already used up, which does no harm because the replay stops here.
    if (tag != Tag::LineFrame) {
      part(frame_, "no further frame for the input before it", "one");
      return;
    }
    if (!in_.u32(expected_)) {
      damaged("a frame's digest is cut off");
      return;
    }
  }
  const std::uint32_t now = foldDigest(digest_(world_));
  if (now != expected_) part(frame_, hexDigits(expected_, 8), hexDigits(now, 8));
}

// The verdict comes from inside the step: the world reports the end of the frame to frameEnded(),
// which sets code_ if the digests differ.
bool Player::step() {
  world_.step(frameTime_);
  return code_ == kReplayMatches;
}

bool Player::control(Tag tag) {
  std::uint64_t id = 0;
  // A number has to belong to a name read earlier: with two names known, 0 and 1 are good and 2 is
  // damage.
  if (!in_.varint(id) || id >= controls_.size()) return damaged("a control that was never named");
  const std::string& name = controls_[static_cast<std::size_t>(id)];
  Controls& c = world_.controls();
  switch (tag) {
    case Tag::Hold: c.hold(name); break;
    case Tag::Release: c.release(name); break;
    case Tag::Press: c.press(name); break;
    default: {
      float value = 0.0f;
      if (!in_.f32(value)) return damaged("an axis value is cut off");
      c.setAxis(name, value);
    }
  }
  return true;
}

// Null when no object has the number, which object() reports as a parting and not as damage.
SceneObject* Player::bySequence(std::uint64_t sequence) const {
  SceneObject* found = nullptr;
  world_.forEachObject([&](SceneObject& o) {
    if (o.sequence() == sequence) found = &o;
  });
  return found;
}

bool Player::object(Tag tag) {
  std::uint64_t sequence = 0;
  std::string name;
  float value = 0.0f;
  // All fields are read before anything is looked up, so a record that is cut off is told apart
  // from an object that is not there. Only a drag carries a value.
  if (!in_.varint(sequence) || !in_.text(name) || (tag == Tag::DragSlider && !in_.f32(value)))
    return damaged("an object's record is cut off");
  SceneObject* o = bySequence(sequence);
  const char* what = tag == Tag::PressButton ? "a press on" : tag == Tag::DragSlider ? "a drag on" : "a tap on";
  const std::string recorded = std::string(what) + " \"" + name + "\"";
  if (!o || o->name() != name) {
    // After 120 finished frames a press that finds no such object is reported at frame 121.
    part(frame_ + 1, recorded, o ? "\"" + o->name() + "\" in its place" : "no such object");
    return false;
  }
  switch (tag) {
    case Tag::PressButton:
      if (Button* b = o->get<Button>()) {
        b->press();
        return true;
      }
      break;
    case Tag::DragSlider:
      if (Slider* s = o->get<Slider>()) {
        const World::Dispatch dispatch(world_);
        s->setValue(value);
        return true;
      }
      break;
    default: raiseTap(world_, *o); return true;
  }
  // Reached when the right object is there but has no Button or Slider to work on.
  part(frame_ + 1, recorded, "\"" + name + "\" without it");
  return false;
}

bool Player::settings() {
  SettingsSnapshot snap;
  if (!in_.settings(snap)) return damaged("the player's options do not read");
  PlayerSettings& s = world_.settings();
  // A change the game noticed is replayed as one; a load (the settings file) as a load.
  if (snap.changed) s.change(snap.options);
  else s.load(snap.options);
  // Bindings are set only if the recorder saw them change; otherwise those in the snapshot are
  // left alone.
  if (snap.keysChanged)
    for (auto& [control, key] : snap.keys) s.setKeyOf(control, key);
  if (s.listening() != snap.listening) s.listenFor(snap.listening);
  return true;
}

// One record: false when the replay cannot go on (a parting, a damaged record).
bool Player::feed(Tag tag) {
  switch (tag) {
    case Tag::FrameTime:
      // A FrameTime record is a Frame record with a new time in front: it stores the time, which
      // holds until the next one, and falls through to the digest.
      if (!in_.f32(frameTime_)) return damaged("a frame time is cut off");
      frameTimeKnown_ = true;
      [[fallthrough]];
    case Tag::Frame:
      if (!frameTimeKnown_) return damaged("a frame before any frame time");
      // Read before the step, because frameEnded() compares with it while the step is still
      // running.
      if (!in_.u32(expected_)) return damaged("a frame's digest is cut off");
      return step();
    // Met between records, this means that the input before it stepped fewer frames here than in
    // the recording.
    case Tag::LineFrame: part(frame_ + 1, "a further frame of the input before it", "none"); return false;
    case Tag::ControlName: {
      std::string name;
      if (!in_.text(name)) return damaged("a control's name is cut off");
      controls_.push_back(std::move(name));
      return true;
    }
    case Tag::Hold:
    case Tag::Release:
    case Tag::Press:
    case Tag::Axis: return control(tag);
    case Tag::TapScreen: {
      glm::vec2 p;
      if (!in_.f32(p.x) || !in_.f32(p.y)) return damaged("a tap is cut off");
      world_.controls().tapAt(p);
      return true;
    }
    case Tag::PressButton:
    case Tag::DragSlider:
    case Tag::TapObject: return object(tag);
    case Tag::FocusLost: world_.focusLost(); return true;
    case Tag::FocusGained: world_.focusGained(); return true;
    case Tag::Settings: return settings();
    case Tag::ConsoleLine: {
      std::string line;
      if (!in_.text(line)) return damaged("a console line is cut off");
      // The line's text is fully read by now, so the reader stands at the first LineFrame record,
      // where frameEnded() picks up if the line steps frames.
      console_.execute(line);  // a line that failed in the recorded run fails here alike
      return true;
    }
    case Tag::StoreInt:
    case Tag::StoreText: {
      std::string key, text;
      std::uint32_t number = 0;
      if (!in_.text(key) || (tag == Tag::StoreText ? !in_.text(text) : !in_.u32(number)))
        return damaged("a store value is cut off");
      // The cast undoes the recorder's: 4294967295 becomes -1 again.
      if (tag == Tag::StoreText) world_.store().setString(key, text);
      else world_.store().setInt(key, static_cast<std::int32_t>(number));
      return true;
    }
    case Tag::LoadScene: {
      std::string scene;
      std::uint8_t now = 0;
      if (!in_.text(scene) || !in_.u8(now) || now > 1) return damaged("a scene load is cut off");
      // Looked up first, so that an unknown scene is reported by name as a parting before any load
      // is tried.
      if (!world_.scenes().find(scene)) {
        part(frame_ + 1, "a load of the scene \"" + scene + "\"", "no such scene");
        return false;
      }
      if (now) world_.loadSceneNow(scene);
      else world_.loadScene(scene);
      return true;
    }
    // The size is read only to reach the next record; it is not handed to the world.
    case Tag::Screen: {
      std::uint64_t width = 0, height = 0;
      if (!in_.varint(width) || !in_.varint(height)) return damaged("a screen size is cut off");
      return true;
    }
    // An End tag that gets this far, with atEnd() still false, is treated like an unknown tag: as
    // damage.
    case Tag::End: break;
  }
  return damaged("record " + hexDigits(static_cast<unsigned>(tag), 2) + " is none of ours");
}

int Player::run(std::string& report) {
  world_.controls().setTrail(this);
  Tag tag{};
  while (!in_.atEnd() && in_.tag(tag)) {
    // The frames an input steps itself (a console line's) are checked as they come.
    inputRunning_ = tag != Tag::Frame && tag != Tag::FrameTime && tag != Tag::LineFrame;
    const bool going = feed(tag);
    inputRunning_ = false;
    // Both are needed: feed() returns true for a console line even when one of the frames inside
    // it has parted.
    if (!going || code_ != kReplayMatches) break;
  }
  world_.controls().setTrail(nullptr);
  report = report_;
  return code_;
}

// The size is asked for first, so a file above the limit is turned away before memory is set aside
// for it. An empty file passes here and is left to ReplayReader::open().
bool readWhole(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  if (size > kMaxRecording) {
    error = file.string() + " is " + std::to_string(size) + " bytes: no recording of this game is so large";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  // Asks for exactly the size found above, so a file that has shrunk since then counts as
  // unreadable.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

}  // namespace

// The tests run from the outside in: file, header, build, start scene, start state, then the
// frames, so a mismatch is reported at its earliest cause. Everything before the frames ends with
// kReplayUnreadable; only a difference in the run itself gives kReplayParts.
int runReplay(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string file = options.replay.string();
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!readWhole(options.replay, bytes, why)) {
    err << "replay: " << why << "\n";
    return kReplayUnreadable;
  }
  ReplayReader in(std::move(bytes));
  ReplayHeader header;
  if (!in.open(header, why)) {
    err << "replay: " << file << " " << why << "\n";
    return kReplayUnreadable;
  }
  const BuildIdentity here = buildIdentity(options.contentDir);
  // Both have to match: the same game version with edited tables is already another build.
  if (header.gameVersion != here.gameVersion || header.tablesDigest != here.tablesDigest) {
    err << "replay: " << file << " was recorded by another build (Dead Mile " << header.gameVersion
        << ", data tables " << hexDigits(header.tablesDigest, 16) << "); this is Dead Mile " << here.gameVersion
        << " with data tables " << hexDigits(here.tablesDigest, 16)
        << ": record it again with this build, or pass the --content-dir it was recorded with\n";
    return kReplayUnreadable;
  }

  // The ad networks read their table from the data folder: a scratch one holds the recorded
  // table. The progress store stays in memory, filled with what the recorded run found.
  ScratchFolder scratch;
  WorldOptions worldOptions;
  worldOptions.seed = header.seed;
  worldOptions.echoLog = false;
  worldOptions.saveProgress = false;
  if (header.hasAdsTable) {
    if (!scratch.make(why)) {
      err << "replay: " << why << "\n";
      return kReplayUnreadable;
    }
    // The temporary stream closes at the end of this statement, so the table is on disk before the
    // world is built.
    std::ofstream(scratch.path() / "ads.toml", std::ios::binary) << header.adsTable;
    worldOptions.dataDir = scratch.path();
  }
  World world(worldOptions);
  // Filled before the content is registered, the same order as in the recorded run, where the
  // recorder copied the store before registration.
  for (const ReplayHeader::StoreValue& v : header.store) {
    if (v.isString) world.store().setString(v.key, v.text);
    else world.store().setInt(v.key, v.number);
  }
  content::registerContent(world, options.contentDir);
  if (!world.scenes().find(header.startScene) || !world.loadSceneNow(header.startScene)) {
    err << "replay: " << file << " starts in the scene \"" << header.startScene << "\", which this build lacks\n";
    return kReplayUnreadable;
  }
  // Compared before the first input, so a scene that is set up differently is reported as such and
  // not as a parting at frame 1.
  if (const std::uint64_t startHash = stateHash(world); startHash != header.startHash) {
    err << "replay: " << file << " was recorded by a build that sets \"" << header.startScene
        << "\" up differently (its start state " << hexDigits(header.startHash, 16) << ", here " << hexDigits(startHash, 16)
        << "): record it again with this build\n";
    return kReplayUnreadable;
  }

  NullBuffer nothing;
  std::ostream quiet(&nothing);
  // Takes the recorded frame time and not the one in options, so the console is set up as it was
  // in the recorded run.
  Console console(world, quiet, header.frameTime);
  content::registerConsoleCommands(console);
  Player player(world, console, in);
  std::string report;
  const int code = player.run(report);
  if (code == kReplayUnreadable) {
    err << "replay: " << file << " " << report << "\n";
    return code;
  }
  if (code == kReplayParts) {
    err << "replay: " << report << "\n";
    return code;
  }
  const std::uint64_t finalHash = stateHash(world);
  // Inputs after the last frame have no frame digest that could show a difference. This hash
  // covers them, and it is compared at its full 64 bits where the frames keep only 32.
  if (finalHash != in.finalHash()) {
    err << "replay: parts from the recording after its last frame, " << player.frames() << " (recorded "
        << hexDigits(in.finalHash(), 16) << ", replayed " << hexDigits(finalHash, 16) << ")\n";
    return kReplayParts;
  }
  out << "replay: " << player.frames() << " frames as recorded (seed " << header.seed << ", from \""
      << header.startScene << "\")\n";
  out << "hash = " << hexDigits(finalHash, 16) << "\n";
  return kReplayMatches;
}

}  // namespace dm::app
