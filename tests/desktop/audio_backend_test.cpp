// Sounds reach OpenAL Soft (its silent "null" device here): sources play and stop with their
// components, the global audio pause holds them, unknown clips are named once and stay quiet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/desktop/audio_backend.h"
#include "engine/desktop/open_url.h"
#include "engine/media/audio_source.h"
#include "tests/support/scene_test.h"

namespace dm::desktop {
namespace {

class AudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    audio.open();
    if (audio.muted()) GTEST_SKIP() << "OpenAL Soft could not open even its null device";
  }
  test::SceneTest scene;
  AudioBackend audio{scene.world().log()};
};

TEST_F(AudioBackendTest, ASourcePlaysItsClipUntilItStopsOrGoes) {
  SceneObject& o = scene.make("Speaker");
  auto& src = o.add<AudioSource>();
  src.clip = {"groan", 1.3f};
  src.loop = true;
  src.play();
  scene.frames(1);
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 1);
  src.play();  // playing again restarts the same voice, not a second one
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 1);
  src.stop();
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 0);

  src.play();
  audio.update(scene.world());
  scene.world().remove(o);
  scene.frames(1);
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 0) << "a removed source's sound must end";
}

TEST_F(AudioBackendTest, TheGlobalPauseAndLostFocusHoldEverySound) {
  playClipAt(scene.world(), {"explosion", 1.6f}, {0.0f, 0.0f, -5.0f});
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 1);
  scene.world().audio().paused = true;
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 0);
  scene.world().audio().paused = false;
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 1);
  audio.setSuspended(true);
  EXPECT_EQ(audio.voicesPlaying(), 0);
  audio.setSuspended(false);
  EXPECT_EQ(audio.voicesPlaying(), 1);
}

TEST_F(AudioBackendTest, AnUnknownClipIsNamedOnceAndStaysSilent) {
  for (int i = 0; i < 3; ++i) playClipAt(scene.world(), {"borrowed_theme", 2.0f}, {});
  audio.update(scene.world());
  EXPECT_EQ(audio.voicesPlaying(), 0);
  EXPECT_EQ(scene.world().log().count("no sound named \"borrowed_theme\""), 1u);
}

// With no device, the player reads one line of ours, not the sound library's (nor the system
// sound layer's) raw errors; ALSOFT_LOGLEVEL still shows theirs to whoever asks. Each case runs
// in a fresh process: the library reads its settings once.
TEST(AudioBackendNoDevice, SaysSoInOneLineOfItsOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Back ends that exist here but find no such device: ALSA through the system's sound layer,
  // OSS inside the library itself.
  const auto conf = std::filesystem::temp_directory_path() / "deadmile-no-sound-device.conf";
  std::ofstream(conf) << "[alsa]\ndevice = deadmile-no-such-device\n[oss]\ndevice = /nonexistent/dsp\n";
  auto openWithout = [&conf](const char* logLevel) {
    setenv("ALSOFT_DRIVERS", "alsa,oss", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    if (logLevel) setenv("ALSOFT_LOGLEVEL", logLevel, 1);
    else unsetenv("ALSOFT_LOGLEVEL");
    Log log;
    AudioBackend audio(log);
    audio.open();
    std::exit(audio.muted() ? 0 : 1);
  };
  EXPECT_EXIT(openWithout(nullptr), ::testing::ExitedWithCode(0),
              "^\\[warning\\] no sound device could be opened: the game runs muted[^\n]*\n$");
  EXPECT_EXIT(openWithout("1"), ::testing::ExitedWithCode(0), "AL lib: \\(EE\\)");
  std::filesystem::remove(conf);
}

TEST(OpenInBrowser, OnlyWebAddressesAreHandedOn) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", "", "ftp://example.com"})
    EXPECT_FALSE(openInBrowser(url)) << url;
}

}  // namespace
}  // namespace dm::desktop
