// Recordings: a headless run recorded as `deadmile --record` does and played back as
// `deadmile --replay` does; damaged files, edited inputs and other builds.
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "app/bot/bot.h"
#include "app/headless.h"
#include "app/replay.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "tests/support/scene_test.h"

using namespace dm;

namespace {

struct Recorded {
  std::string output;  // what the run printed
  std::uint64_t finalHash = 0;
};

// Records a run the way main does: the store taken before the content is registered, the
// recording started once the start scene stands. `drive` plays the run.
Recorded record(const std::filesystem::path& file, const app::Options& options,
                const std::function<void(World&, Console&)>& drive) {
  WorldOptions wo;
  wo.echoLog = false;
  wo.seed = options.seed;
  wo.dataDir = options.dataDir;
  World world(wo);
  app::Recorder recorder(world, options);
  content::registerContent(world, options.contentDir);
  std::ostringstream out, err;
  EXPECT_TRUE(app::enterStartScene(world, options, err)) << err.str();
  std::string why;
  EXPECT_TRUE(recorder.start(file, why)) << why;
  Console console(world, out, options.frameTime);
  content::registerConsoleCommands(console);
  drive(world, console);
  Recorded r;
  EXPECT_TRUE(recorder.finish(r.finalHash, why)) << why;
  r.output = out.str();
  return r;
}

std::function<void(World&, Console&)> script(const std::string& text) {
  return [text](World&, Console& console) {
    std::istringstream in(text);
    std::ostringstream err;
    EXPECT_EQ(console.run(in, err), 0) << err.str();
  };
}

struct Replayed {
  int code = -1;
  std::string out, err;
};

Replayed replay(const std::filesystem::path& file, const std::filesystem::path& contentDir = {}) {
  app::Options o;
  o.replay = file;
  o.contentDir = contentDir;
  std::ostringstream out, err;
  Replayed r;
  r.code = app::runReplay(o, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` with the checksum made right again, as a hand edit that knows the format would.
void writeResealed(const std::filesystem::path& file, std::vector<std::uint8_t> bytes) {
  const std::uint64_t sum = app::replayChecksum(bytes.data(), bytes.size() - 8);
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::size_t find(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

// Mission 1 started through its button, walked, fired, looked round, a tap on the game, the
// cash set by hand: frames 1 (the mission command), 31, 76, 96, then 101.
constexpr const char* kMissionRun =
    "mission 0\n"
    "tap ObjectiveDGStart\n"
    "frames 30\n"
    "axis Vertical 1\n"
    "hold Fire1\n"
    "frames 45\n"
    "release Fire1\n"
    "axis LookX 4\n"
    "click 640 200\n"
    "frames 20\n"
    "setint Cash 321\n"
    "press Jump\n"
    "frames 5\n"
    "hash\n";
constexpr int kFramesBeforeCash = 96;

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    options.seed = 7;
    options.dataDir = dir.path() / "data";
    file = dir.path() / "run.rec";
  }
  test::TempDir dir;
  app::Options options;
  std::filesystem::path file;
};

}  // namespace

TEST_F(Replay, PlaysARecordedMissionBackToTheSameHash) {
  // A player's folder with progress of its own and an ads table: the replay starts from both
  // as the run found them, without the folder.
  {
    WorldOptions wo;
    wo.echoLog = false;
    wo.dataDir = options.dataDir;
    World earlier(wo);
    earlier.store().setInt("Cash", 4321);
    earlier.store().setString("CurrentRifle", "AK47");
    ASSERT_TRUE(earlier.store().sync());
  }
  std::ofstream(options.dataDir / "ads.toml") << "[Vorta.video]\nready = false\n";
  const Recorded run = record(file, options, script(kMissionRun));
  std::filesystem::remove_all(options.dataDir);
  ASSERT_NE(run.output.find("hash = " + app::hexDigits(run.finalHash, 16)), std::string::npos) << run.output;

  const Replayed r = replay(file);
  EXPECT_EQ(r.code, app::kReplayMatches) << r.err;
  EXPECT_NE(r.out.find("replay: 101 frames as recorded (seed 7"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("hash = " + app::hexDigits(run.finalHash, 16) + "\n")) << r.out;
  // Quiet frames cost their tag and digest: the whole run is a few bytes a frame.
  EXPECT_LT(std::filesystem::file_size(file), 101u * 6 + 400);
}

// The bot plays through the controls and the buttons, and looks at the street between frames
// without changing it: its run replays to the same hash.
TEST_F(Replay, ABotRunPlaysBackToTheSameHash) {
  options.seed = 1;  // a run whose shots are looked along as a zombie falls
  const Recorded run = record(file, options, [](World& world, Console& console) {
    std::ostringstream report;
    EXPECT_EQ(app::runBot(world, console, {0}, report), 0) << report.str();
  });
  const Replayed r = replay(file);
  EXPECT_EQ(r.code, app::kReplayMatches) << r.err;
  EXPECT_TRUE(r.out.ends_with("hash = " + app::hexDigits(run.finalHash, 16) + "\n")) << r.out;
}

TEST_F(Replay, PlaysBackWhatTheWindowFeeds) {
  // What a window run hands the world between frames: varying frame times, the settings file's
  // options and published keys, focus going and coming, control changes from the devices; and
  // what a tool does straight to the world (the store, a scene load), as the headless demo does.
  const Recorded run = record(file, options, [](World& w, Console& console) {
    w.store().setInt("SelectedLevel", 2);
    w.loadSceneNow("GamePlay");
    PlayerOptions loaded = w.settings().get();
    loaded.toggleCrouch = false;
    loaded.mouseSensitivity = 2.5f;
    w.settings().load(loaded);
    w.settings().setKeyOf("Fire1", "Mouse:Left");
    console.execute("tap ObjectiveDGStart");
    for (int i = 0; i < 40; ++i) {
      if (i == 5) w.controls().setAxis("Vertical", 1.0f);
      if (i == 10) w.controls().hold("Crouch");
      if (i == 14) w.controls().release("Crouch");
      if (i == 20) w.focusLost();
      if (i == 25) w.focusGained();
      w.controls().setAxis("LookX", 0.5f * static_cast<float>(i % 3));
      w.step(0.012f + 0.001f * static_cast<float>(i % 7));
    }
    PlayerOptions changed = w.settings().get();
    changed.gore = GoreLevel::Reduced;
    w.settings().change(changed);  // F11's way: a change the game notices
    w.step(0.016f);
  });
  const Replayed r = replay(file);
  EXPECT_EQ(r.code, app::kReplayMatches) << r.err;
  EXPECT_TRUE(r.out.ends_with("hash = " + app::hexDigits(run.finalHash, 16) + "\n")) << r.out;
}

TEST_F(Replay, AnEditedInputSaysWhereTheRunParts) {
  record(file, options, script(kMissionRun));
  std::vector<std::uint8_t> bytes = readBytes(file);
  const std::size_t at = find(bytes, "setint Cash 321");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 14] = '2';  // 321 -> 322

  // As the byte left it, the checksum gives the edit away.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  Replayed r = replay(file);
  EXPECT_EQ(r.code, app::kReplayUnreadable);
  EXPECT_NE(r.err.find("is damaged: its checksum does not match"), std::string::npos) << r.err;

  // Sealed again, the file reads, and the run parts on the frame after the cash was set.
  writeResealed(file, bytes);
  r = replay(file);
  EXPECT_EQ(r.code, app::kReplayParts) << r.err;
  const std::regex parting("replay: parts from the recording at frame " + std::to_string(kFramesBeforeCash + 1) +
                           R"( \(recorded [0-9a-f]{8}, replayed [0-9a-f]{8}\)\n)");
  EXPECT_TRUE(std::regex_match(r.err, parting)) << r.err;
  EXPECT_EQ(r.out.find("hash = "), std::string::npos);  // no final line for a run that parted
}

TEST_F(Replay, ARecordingFromAnotherBuildIsRefusedPlainly) {
  // The data tables it was made with: a copy of the shipped ones, then one of them changed.
  const std::filesystem::path tables = dir.path() / "tables";
  std::filesystem::create_directories(tables);
  for (const char* t : {"missions.toml", "zombies.toml", "weapons.toml"})
    std::filesystem::copy_file(std::filesystem::path("content/data") / t, tables / t);
  options.contentDir = tables;
  record(file, options, script("mission 0\nframes 10\n"));
  ASSERT_EQ(replay(file, tables).code, app::kReplayMatches);

  std::ofstream(tables / "zombies.toml", std::ios::app) << "\n# retuned\n";
  Replayed r = replay(file, tables);
  EXPECT_EQ(r.code, app::kReplayUnreadable);
  EXPECT_NE(r.err.find("was recorded by another build (Dead Mile "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("record it again with this build"), std::string::npos) << r.err;

  // Same tables, but a start scene this build sets up otherwise (its start state's digest).
  std::filesystem::remove(tables / "zombies.toml");
  std::filesystem::copy_file("content/data/zombies.toml", tables / "zombies.toml");
  std::vector<std::uint8_t> bytes = readBytes(file);
  const std::size_t scene = find(bytes, "Splash");
  ASSERT_NE(scene, std::string::npos);
  bytes[scene + 6 + 2 + 2] ^= 0x40;  // past the scene name and the screen's two varints: the start hash
  writeResealed(file, bytes);
  r = replay(file, tables);
  EXPECT_EQ(r.code, app::kReplayUnreadable);
  EXPECT_NE(r.err.find("was recorded by a build that sets \"Splash\" up differently"), std::string::npos) << r.err;
}

TEST_F(Replay, ADamagedOrForeignFileIsAClearErrorNotACrash) {
  record(file, options, script("mission 0\naxis Vertical 1\nframes 20\n"));
  const std::vector<std::uint8_t> good = readBytes(file);
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    bool reseal;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 30); }, false, "is cut short"},
      {"header only", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 12); }, false,
       "is cut short"},
      {"empty", [] { return std::vector<std::uint8_t>(); }, false, "is no recording of this game"},
      {"a script", [] { return std::vector<std::uint8_t>{'f', 'r', 'a', 'm', 'e', 's', ' ', '1', '\n'}; }, false,
       "is no recording of this game"},
      {"one bit flipped", [&] { auto b = good; b[b.size() / 2] ^= 0x08; return b; }, false, "is damaged"},
      {"a later format", [&] { auto b = good; b[8] = 9; return b; }, true, "is in recording format 9"},
      {"an unknown record", [&] { auto b = good; b.insert(b.end() - 17, 0x6e); return b; }, true,
       "is none of ours"},
      {"a control never named", [&] {
         auto b = good;
         const std::uint8_t axis[] = {0x14, 0x05, 0, 0, 0x80, 0x3f};  // control 5 of none
         b.insert(b.end() - 17, std::begin(axis), std::end(axis));
         return b;
       }, true, "a control that was never named"},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = c.bytes();
    if (c.reseal) writeResealed(file, bytes);
    else std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    const Replayed r = replay(file);
    EXPECT_EQ(r.code, app::kReplayUnreadable) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
  }
  const Replayed missing = replay(dir.path() / "none.rec");
  EXPECT_EQ(missing.code, app::kReplayUnreadable);
  EXPECT_NE(missing.err.find("replay: cannot read"), std::string::npos) << missing.err;
}

TEST_F(Replay, AFileThatCannotBeWrittenIsSaidAtTheStart) {
  WorldOptions wo;
  wo.echoLog = false;
  World world(wo);
  app::Recorder recorder(world, options);
  world.scenes().add("Start", [](World& w) { w.create("thing"); });
  world.loadSceneNow("Start");
  std::string why;
  EXPECT_FALSE(recorder.start(dir.path() / "no such folder" / "run.rec", why));
  EXPECT_NE(why.find("cannot write the recording"), std::string::npos) << why;
  EXPECT_EQ(world.controls().trail(), nullptr);
}

TEST_F(Replay, AnEditAnywhereSealedAgainEndsInAnAnswerNotACrash) {
  // Edits that keep the checksum right reach every reader of the format: each must end in a
  // match, a parting or a clear refusal.
  record(file, options, script("mission 0\ntap ObjectiveDGStart\naxis Vertical 1\nhold Fire1\nframes 8\n"));
  const std::vector<std::uint8_t> good = readBytes(file);
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 40; ++i) {
    std::vector<std::uint8_t> bytes = good;
    const std::size_t at = 10 + next() % (bytes.size() - 10 - app::kReplayEndSize);
    bytes[at] = static_cast<std::uint8_t>(next());
    writeResealed(file, bytes);
    const Replayed r = replay(file);
    ASSERT_TRUE(r.code == app::kReplayMatches || r.code == app::kReplayParts || r.code == app::kReplayUnreadable)
        << "byte " << at;
    if (r.code != app::kReplayMatches) {
      EXPECT_TRUE(r.err.starts_with("replay: ")) << "byte " << at << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "byte " << at << ": " << r.err;  // said once
    }
  }
}
