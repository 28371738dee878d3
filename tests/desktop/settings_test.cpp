// The settings file: defaults when missing, a clear error and defaults when bad, values kept.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/desktop/settings.h"
#include "engine/log/log.h"
#include "tests/support/scene_test.h"

namespace dm::desktop {
namespace {

// Replaces the file's whole contents. The temporary stream closes at the end of the statement, so
// the text is on disk before the next loadSettings opens the file.
void write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

// Joins the log into one string, so a test can look for a fragment without knowing which entry
// holds it, and can print the whole log when a check fails.
std::string logged(World& world) {
  std::string all;
  for (const auto& line : world.log().lines()) all += line.text + "\n";
  return all;
}

TEST(Settings, AMissingFileIsWrittenWithTheDefaults) {
  test::TempDir dir;
  test::SceneTest scene;
  const Settings s = loadSettings(dir.path(), scene.world().log());
  EXPECT_EQ(s, Settings{});
  // Stops the test here if no file was written: the second load would then find nothing again,
  // return the defaults and pass without having read anything.
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "settings.toml"));
  // What was written reads back the same.
  EXPECT_EQ(loadSettings(dir.path(), scene.world().log()), Settings{});
}

// A setting that is left out of either the writer or the reader comes back as its default and
// breaks the final comparison, provided the value given here differs from that default. Keep to
// that when adding a field.
TEST(Settings, ValuesAndRebindingsRoundTrip) {
  test::TempDir dir;
  test::SceneTest scene;
  Settings s;
  s.width = 1920;
  s.height = 1080;
  s.fullscreen = true;
  s.vsync = false;
  s.fpsCap = 144;
  s.masterVolume = 0.25f;
  s.mouseSensitivity = 2.5f;
  s.invertMouse = true;
  s.touchControls = TouchControls::Always;
  s.graphics = GraphicsApi::Gles30;
  s.bindings = {{"Key:E", "Reload"}, {"Key:Q", "-Horizontal"}};
  // Unlike 0.25 above, 0.3 has no exact binary form, so this value also exercises how floats are
  // written and read back.
  s.musicVolume = 0.3f;
  s.touchSize = 1.5f;
  s.touchOpacity = 0.9f;
  s.toggleAim = true;
  s.reduceMotion = true;
  s.textScale = 1.25f;
  s.batteryMode = true;
  s.gore = GoreLevel::Reduced;
  s.aimAssist = AimAssist::Strong;
  s.autoFire = true;
  // A failed save has to end the test, since the load below would find no file and report on the
  // defaults instead.
  ASSERT_TRUE(saveSettings(dir.path(), s, scene.world().log()));
  EXPECT_EQ(loadSettings(dir.path(), scene.world().log()), s);
}

// Takes each text along the path the window uses: parse, turn into player options, load, then name
// the device. Values left out or written as "auto" come from the device, and written ones stand.
// The two settings resolve separately: with only auto_fire = true and a mouse, the assist becomes
// Off from the device while firing stays on.
TEST(Settings, AimDefaultsFollowTheDeviceUntilThePlayerChooses) {
  using D = InputDevice;
  struct Case {
    // The settings text itself, handed to the parser, not a path. The last two fields are the
    // values in force once the device is known.
    const char* file;
    D device;
    AimAssist assist;
    bool autoFire;
  };
  const Case cases[] = {
      {"", D::None, AimAssist::Normal, false},  // no window: the game's own values, as ever
      {"", D::MouseAndKeys, AimAssist::Off, false},
      {"", D::Touch, AimAssist::Normal, true},
      {"[aim]\nassist = \"auto\"\nauto_fire = \"auto\"\n", D::Touch, AimAssist::Normal, true},
      {"[aim]\nassist = \"off\"\nauto_fire = false\n", D::Touch, AimAssist::Off, false},  // a phone's "off" stays off
      {"[aim]\nassist = \"strong\"\n", D::MouseAndKeys, AimAssist::Strong, false},
      {"[aim]\nauto_fire = true\n", D::MouseAndKeys, AimAssist::Off, true},
      {"[aim]\nassist = \"low\"\n", D::Touch, AimAssist::Low, true},
  };
  for (const Case& c : cases) {
    // Several rows share the same text, so the device number is what tells them apart in a failure
    // message.
    SCOPED_TRACE(std::string(c.file) + " on device " + std::to_string(static_cast<int>(c.device)));
    Settings file;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseSettings(c.file, file, problems));
    // The streamed part is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not called on an empty vector.
    ASSERT_TRUE(problems.empty()) << problems.front();
    PlayerSettings options;
    options.load(playerOptions(file));
    options.setDevice(c.device);
    EXPECT_EQ(options.get().aimAssist, c.assist);
    EXPECT_EQ(options.get().autoFire, c.autoFire);
    // What goes back to the file is what the player chose, not what the device gave.
    Settings back = file;
    // The copy starts equal to the file, so a device value leaking into it shows up. With no aim
    // settings and a mouse, the assist in force is Off, yet the copy must still hold the unchosen
    // value.
    applyPlayerOptions(options.get(), back);
    EXPECT_EQ(back, file);
  }
}

TEST(Settings, AChoiceOnTheOptionsScreenStandsOnEveryDevice) {
  PlayerSettings options;
  options.load(playerOptions(Settings{}));
  options.setDevice(InputDevice::MouseAndKeys);
  // Only growth of the counter is checked, not its step, so a device change may raise it by more
  // than one.
  const std::uint64_t before = options.revision();
  options.setDevice(InputDevice::Touch);  // the first finger on the screen
  EXPECT_GT(options.revision(), before) << "the window saves and the screen redraws";
  EXPECT_EQ(options.get().aimAssist, AimAssist::Normal);
  EXPECT_TRUE(options.get().autoFire);
  // The options screen turns both off on the phone: they stay off, here and with a mouse.
  PlayerOptions next = options.get();
  // On touch the values in force are Normal and true, so both edits differ from what the device
  // gave and count as the player's choice.
  next.aimAssist = AimAssist::Off;
  next.autoFire = false;
  options.change(next);
  // Touch and None are the telling devices here: left to themselves they would bring the assist
  // back to Normal. A mouse gives Off and false either way.
  for (const InputDevice d : {InputDevice::MouseAndKeys, InputDevice::Touch, InputDevice::None}) {
    options.setDevice(d);
    EXPECT_EQ(options.get().aimAssist, AimAssist::Off);
    EXPECT_FALSE(options.get().autoFire);
  }
  // Starts from unchosen aim settings, so the "off" and false found in the text can only have come
  // through applyPlayerOptions.
  Settings saved;
  applyPlayerOptions(options.get(), saved);
  const std::string text = formatSettings(saved);
  EXPECT_NE(text.find("assist = \"off\""), std::string::npos) << text;
  EXPECT_NE(text.find("auto_fire = false"), std::string::npos) << text;
  // Unchosen, the file says so, and reads back unchosen.
  const std::string fresh = formatSettings(Settings{});
  EXPECT_NE(fresh.find("assist = \"auto\""), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("auto_fire = \"auto\""), std::string::npos) << fresh;
}

TEST(Settings, ABrokenFileGivesDefaultsAnErrorWithItsLineAndIsLeftAlone) {
  test::TempDir dir;
  test::SceneTest scene;
  // The doubled equals sign is a syntax error on the third line. The width on the second line is
  // well formed, yet plain defaults are expected: a file that cannot be parsed is dropped whole,
  // unlike one with a bad value in it.
  const std::string broken = "[window]\nwidth = 1600\nheight = = 900\n";
  write(dir.path() / "settings.toml", broken);
  bool unreadable = false;
  const Settings s = loadSettings(dir.path(), scene.world().log(), &unreadable);
  EXPECT_EQ(s, Settings{});
  EXPECT_TRUE(unreadable) << "the window must know not to save over it";
  const std::string log = logged(scene.world());
  EXPECT_NE(log.find("line 3"), std::string::npos) << log;
  EXPECT_NE(log.find("using the defaults"), std::string::npos) << log;
  std::ifstream in(dir.path() / "settings.toml");
  // The extra parentheses round the first argument keep this from being read as a function
  // declaration. Stream buffer iterators skip no whitespace, so the line ends are compared too.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, broken) << "the player's file must not be overwritten";
}

TEST(Settings, ASettingsFileThatIsAFolderGivesDefaultsAndAnError) {
  test::TempDir dir;
  test::SceneTest scene;
  std::filesystem::create_directory(dir.path() / "settings.toml");
  bool unreadable = false;
  EXPECT_EQ(loadSettings(dir.path(), scene.world().log(), &unreadable), Settings{});
  EXPECT_TRUE(unreadable) << "nothing may be saved over it";
  // Compared with exactly one, so reporting the same problem twice fails as well.
  EXPECT_EQ(scene.world().log().count("settings.toml is not a file; using the defaults"), 1u) << logged(scene.world());
  // A missing file is replaced by one with the defaults; a folder of that name has to be left in
  // place.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings.toml"));
}

TEST(Settings, BadValuesFallBackOneByOne) {
  struct Case {
    const char* text;
    // A fragment to find in the message, so a row may pin down just the setting's name or the full
    // wording.
    const char* complaint;
  };
  // The large numbers are picked to look valid once cut to 32 bits: 4294967616 is 2^32 + 320 and
  // would become 320, the smallest width allowed; -4294966576 would become 720, and 4294967297
  // would become 1.
  const Case cases[] = {
      {"[audio]\nmaster_volume = 3.0\n", "audio.master_volume"},
      {"[window]\nwidth = \"wide\"\n", "window.width has the wrong type"},
      {"[window]\nfps_cap = -5\n", "window.fps_cap"},
      {"[mouse]\nsensitivity = 0\n", "mouse.sensitivity"},
      // Checked on the whole number as written, not after narrowing to the setting's type.
      {"[window]\nwidth = 4294967616\n", "window.width = 4294967616 is outside 320..16384"},
      {"[window]\nheight = -4294966576\n", "window.height = -4294966576 is outside"},
      {"[window]\nfps_cap = 4294967297\n", "window.fps_cap = 4294967297 is outside 0..1000"},
      {"[window]\nwidth = -429496e79\n", "window.width = -4.29496e+84 is not a whole number in 320..16384"},
      {"[window]\nheight = 720.5\n", "window.height = 720.5 is not a whole number"},
      {"[audio]\nmaster_volume = 1e300\n", "audio.master_volume = 1e+300 is outside"},
      // Not-a-number compares false against both ends, so it needs its own refusal.
      {"[audio]\nmaster_volume = nan\n", "audio.master_volume = nan is not a finite number; using 1"},
      {"[mouse]\nsensitivity = nan\n", "mouse.sensitivity = nan is not a finite number"},
      {"[mouse]\nsensitivity = -inf\n", "mouse.sensitivity = -inf is not a finite number"},
      {"[touch]\ncontrols = \"sometimes\"\n", "touch.controls"},
      {"[window]\ngraphics = \"vulkan\"\n", "window.graphics must be \"gl33\" or \"gles30\""},
      {"[window]\ngraphics = 30\n", "window.graphics must be"},
      {"[audio]\nmusic_volume = 2\n", "audio.music_volume"},
      {"[touch]\nsize = 0.1\n", "touch.size"},
      {"[controls]\naim = \"sometimes\"\n", "controls.aim must be \"hold\" or \"toggle\""},
      {"[accessibility]\ntext_size = 9\n", "accessibility.text_size"},
      {"[power]\nbattery_mode = 1\n", "power.battery_mode has the wrong type"},
      {"[game]\ngore = \"lots\"\n", "game.gore must be \"on\", \"reduced\" or \"off\""},
      {"[bindings]\n\"Key:E\" = 4\n", "bindings.\"Key:E\""},
      {"[aim]\nassist = \"max\"\n", "aim.assist must be \"auto\", \"off\", \"low\", \"normal\" or \"strong\"; using \"auto\""},
      {"[aim]\nassist = 2\n", "aim.assist must be"},
      {"[aim]\nauto_fire = \"on\"\n", "aim.auto_fire must be true, false or \"auto\"; using \"auto\""},
      {"[aim]\nauto_fire = 1\n", "aim.auto_fire must be"},
      // Only true and false are yes or no.
      {"[window]\nvsync = 3\n", "window.vsync has the wrong type"},
      {"[mouse]\ninvert = \"yes\"\n", "mouse.invert has the wrong type"},
      // Typos and keys from elsewhere are named, once each, and change nothing.
      {"[window]\nvsinc = false\n", "unknown setting window.vsinc"},
      {"[sound]\nvolume = 0.5\n", "unknown setting \"sound\""},
      {"volume = 0.5\n", "unknown setting \"volume\""},
      // Bindings the game cannot use are skipped: the input keeps its default.
      {"[bindings]\n\"Key:E\" = \"Relaod\"\n", "\"Relaod\" is not a control"},
      {"[bindings]\n\"Key:E\" = \"-Shoot\"\n", "\"-Shoot\" is not a control"},
      {"[bindings]\n\"Key:NoSuchKey\" = \"Jump\"\n", "unknown input \"Key:NoSuchKey\""},
  };
  for (const Case& c : cases) {
    Settings s;
    std::vector<std::string> problems;
    // A refused value is not a parse failure: the call still returns true and the complaint goes
    // into the list.
    ASSERT_TRUE(parseSettings(c.text, s, problems)) << c.text;
    EXPECT_EQ(s, Settings{}) << c.text;
    // Exactly one complaint per text: an unknown section is named once, not again for the key
    // inside it. It also guards the index below.
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.complaint), std::string::npos) << problems[0];
  }
  // Good bindings, unbinding included, pass without a word.
  {
    Settings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseSettings("[bindings]\n\"Key:E\" = \"Reload\"\n\"Key:Q\" = \"-LookX\"\n\"Key:W\" = \"\"\n", s,
                              problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The unbinding counts among the three, so taking a control off a key is stored as an entry,
    // not by leaving the key out.
    EXPECT_EQ(s.bindings.size(), 3u);
  }
  // The good values around a bad one are kept.
  Settings s;
  std::vector<std::string> problems;
  parseSettings("[window]\nwidth = 1000.0\nheight = 10\n", s, problems);
  EXPECT_EQ(s.width, 1000);  // a whole number written as a float is still that number
  // Compared with the default rather than a literal, so changing the default height does not break
  // the test.
  EXPECT_EQ(s.height, Settings{}.height);
}

}  // namespace
}  // namespace dm::desktop
