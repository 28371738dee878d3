// Recording a run (--record FILE, window or headless) and playing a recording back headless
// (--replay FILE). The recorder listens where outside input enters the world (the controls,
// the UI's press and drag, taps on things, focus, console lines that change the run, each
// frame's time) and keeps each frame's state digest, so the replay can say where it parts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/frame_digest.h"
#include "app/options.h"
#include "app/replay_file.h"
#include "engine/input/input_trail.h"
#include "engine/store/store.h"

namespace dm {
class World;
}

namespace dm::app {

// What a recording must agree on with the build that replays it.
struct BuildIdentity {
  std::string gameVersion;
  std::uint64_t tablesDigest = 0;  // the data tables' bytes, file by file
};
// `contentDir` empty: the tables shipped beside the executable.
BuildIdentity buildIdentity(const std::filesystem::path& contentDir);

// The exit codes of a replay.
inline constexpr int kReplayMatches = 0;
inline constexpr int kReplayParts = 1;
inline constexpr int kReplayUnreadable = 2;  // damaged, cut short, another build, no such file

class Recorder final : public InputTrail {
 public:
  // Takes what the run starts from now, before the content is registered: the store as it was
  // loaded and the data folder's ads table.
  Recorder(World& world, const Options& options);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Once the start scene stands: opens the file, writes the header and listens from here on.
  bool start(const std::filesystem::path& file, std::string& error);
  // What came in after the last frame, the end record with the final hash, the checksum.
  // Returns false (with the reason) when the file could not be written whole.
  bool finish(std::uint64_t& finalHash, std::string& error);
  int frames() const { return frames_; }
  std::uint64_t bytesWritten() const { return written_; }

  void controlChanged(Change change, std::string_view control, float value) override;
  void screenTapped(glm::vec2 screen01) override;
  void buttonPressed(const Button& button) override;
  void sliderDragged(const Slider& slider, float value) override;
  void objectTapped(const SceneObject& object) override;
  void focusChanged(bool focused) override;
  void consoleLineBegins(std::string_view line) override;
  void consoleLineEnds() override;
  void frameBegins(float realFrameSeconds) override;
  void frameEnded() override;
  void screenLaidOut(int width, int height) override;
  void sceneLoading(std::string_view name, bool now) override;

 private:
  // Whether an input arriving now came from outside: not the world's own frame, not what an
  // input or a recorded console line sets off.
  bool fromOutside();
  // Inside a recorded console line, or inside what an outside input set off.
  bool withinInput() const;
  void object(Tag tag, const SceneObject& object);
  // Writes what changed in the player's options since the last look (when `write`), and
  // takes them as the new baseline.
  void noteSettings(bool write);
  SettingsSnapshot settingsNow(bool changed, bool keysChanged) const;
  // Writes what was set in the store from outside since the last look (when `write`), and
  // takes the store as the new baseline.
  void noteStore(bool write);
  void flush(bool force);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  World& world_;
  ReplayHeader header_;
  std::ofstream file_;
  ReplayWriter out_;
  FrameDigest digest_;
  bool listening_ = false;
  std::unordered_map<std::string, std::uint64_t, Hash, std::equal_to<>> controlIds_;
  std::vector<bool> lines_;  // the console lines under way, innermost last: recorded or not
  int recordedLines_ = 0;
  float frameTime_ = 0.0f;
  bool frameTimeKnown_ = false;
  bool frameInLine_ = false;
  int frames_ = 0;
  std::uint64_t written_ = 0;
  int width_ = 0, height_ = 0;
  // The player's options as the last frame left them.
  PlayerOptions lastOptions_;
  std::uint64_t lastRevision_ = 0, lastKeysRevision_ = 0;
  std::string lastListening_;
  std::vector<Store::Entry> storeSeen_;  // the store as the last look left it, by key
  std::vector<Store::Entry> storeNow_;   // scratch for the next look
};

// Closes the recording after the run and says where it went; a window run, which prints nothing
// else, also prints the final "hash = " line a replay prints. Returns the run's exit code, or 2
// when the recording could not be written.
int endRecording(Recorder& recorder, const Options& options, bool window, int code, std::ostream& out,
                 std::ostream& err);

// Plays the recording headless with its seed, frame times and inputs, checks every frame's
// state against it and prints the final "hash = " line. Returns kReplayMatches, kReplayParts
// ("replay: parts from the recording at frame N (recorded ..., replayed ...)") or
// kReplayUnreadable.
int runReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace dm::app
