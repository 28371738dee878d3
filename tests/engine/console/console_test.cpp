/*
 * Feeds text scripts to the console and checks its output, exit code, error messages and replay
 * hash. The scene they drive has five randomly walking objects, a button and a label. ConsoleRun
 * ties a seeded world, the console and its streams together, and successive scripts run on the
 * same world. The last test compares a fixed hash, so changing the walkers or the scene changes
 * the value it expects.
 */
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;

namespace {

// Walks in a random direction each second: enough motion and randomness for the hash to mean
// something.
struct Wanderer : Component {
  DM_COMPONENT(Wanderer)
 public:
  glm::vec3 heading{0.0f};
  // These names are what the script's call command looks up. The argument text is converted to the
  // parameter's type, which is why Jump refuses "high".
  static void reflect(TypeBuilder<Wanderer>& t) {
    t.op("Turn", &Wanderer::Turn).op("Jump", &Wanderer::Jump).op("Rename", &Wanderer::Rename);
  }
  void Turn() { heading = random().onUnitSphere(); }
  void Jump(float height) { object().translate({0, height, 0}); }
  void Rename(const std::string& name) { object().setName(name); }
  void onStart() override { start(walk()); }
  // The heading has length one, so a walker covers one unit per second whatever the frame time.
  void onFrame() override { object().translate(heading * clock().frameTime); }
  // Turns before the first wait, so a walker counts its first turn at 0 s and then one each
  // second. All five add to the same stored number.
  Routine walk() {
    for (;;) {
      Turn();
      store().setInt("turns", store().getInt("turns") + 1);
      co_await seconds(1.0);
    }
  }
};

void buildWanderers(World& w) {
  for (int i = 0; i < 5; ++i) w.create("w" + std::to_string(i)).add<Wanderer>();
  SceneObject& button = w.create("StartButton");
  auto& b = button.add<Button>();
  b.onClick.add([&w] { w.store().setString("started", "yes"); });
  w.create("Label").add<Text>().text = "Kills 3";
}

struct ConsoleRun {
  explicit ConsoleRun(std::uint64_t seed, float frameTime = 1.0f / 60.0f)
      : t(frameTime, seed), console(t.world(), out, frameTime) {
    // Only registers the scene; it is built when a script says "scene Walk".
    t.world().scenes().add("Walk", buildWanderers);
  }
  // The output is not cleared between calls, so a second run returns the text of the first as
  // well.
  std::string run(const std::string& script) {
    std::istringstream in(script);
    code = console.run(in, err);
    return out.str();
  }
  SceneTest t;
  std::ostringstream out, err;
  // Must stay below the world and the output stream: members are built in declaration order and
  // the console's constructor takes both.
  Console console;
  int code = -1;
};

}  // namespace

TEST(Console, CommandsReadAndDriveTheWorld) {
  ConsoleRun r(1);
  const std::string out = r.run(
      "# a comment, then a blank line\n"
      "\n"
      "scene Walk\n"
      "setint Cash 250\n"
      "setstr Rifle0 \"unlocked now\"\n"
      "int Cash\n"
      "str Rifle0\n"
      "int Missing\n"
      "tap StartButton\n"
      "str started\n"
      "text Label\n"
      "shown w0\n"
      "call Wanderer Jump 2.5\n"
      "call Wanderer Rename \"first one\"\n"
      "shown \"first one\"\n"
      "place w1 1 2 3\n"
      "hold Fire1\n"
      "frames 1\n"
      "timescale\n");
  EXPECT_EQ(r.code, 0) << r.err.str();
  EXPECT_EQ(out,
            "Cash = 250\n"
            "Rifle0 = unlocked now\n"
            "Missing = 0\n"
            "started = yes\n"
            "Label: Kills 3\n"
            "w0: shown\n"
            "first one: shown\n"
            "timescale = 1\n");
  // One frame at unit speed moves the walker at most 1/60, about 0.017, from where it was placed,
  // well inside the tolerance.
  EXPECT_NEAR(r.t.world().findAny("w1")->position().y, 2.0f, 0.05f);
  EXPECT_TRUE(r.t.world().controls().held("Fire1"));
}

TEST(Console, PressLastsOneFrameAndSecondsCountRealTime) {
  ConsoleRun r(1);
  r.run("scene Walk\npress Jump\nframes 1\n");
  EXPECT_TRUE(r.t.world().controls().pressedThisFrame("Jump"));
  r.run("frames 1\n");
  EXPECT_FALSE(r.t.world().controls().held("Jump"));
  const auto before = r.t.world().clock().frameCount;
  r.run("seconds 1\n");
  // One second at 1/60 s a frame is 60 frames.
  EXPECT_EQ(r.t.world().clock().frameCount - before, 60u);
}

TEST(Console, ErrorsStopTheScriptWithTheLineNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"scene Walk\nfly away\n", "line 2: unknown command \"fly\"\n"},
      {"scene Nowhere\n", "line 1: no scene named \"Nowhere\"\n"},
      {"scene Walk\ntext Ghost\n", "line 2: no object named \"Ghost\"\n"},
      {"scene Walk\ncall Zombie Die\n", "line 2: no component of type \"Zombie\" in the scene\n"},
      {"scene Walk\ncall Wanderer Fly\n", "line 2: Wanderer has no operation \"Fly\"\n"},
      {"scene Walk\ncall Wanderer Jump\n", "line 2: Wanderer.Jump takes one float argument\n"},
      {"scene Walk\ncall Wanderer Jump high\n", "line 2: \"high\" is not a number\n"},
      {"frames many\n", "line 1: frames: \"many\" is not a count of frames\n"},
      {"setint Cash 1.5\n", "line 1: setint: \"1.5\" is not an integer\n"},
      {"int\n", "line 1: usage: int KEY\n"},
      {"scene Walk\ntap Label\n", "line 2: \"Label\" has no button or collider\n"},
      {"setstr a \"open\n", "line 1: unclosed quote\n"},
  };
  for (const Case& c : cases) {
    // A new world for each script, so a scene loaded by one row cannot help the next.
    ConsoleRun r(1);
    r.run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    // The whole error text is compared, so a script that went on and reported a second error would
    // fail.
    EXPECT_EQ(r.err.str(), c.error) << c.script;
  }
}

TEST(Console, SameSeedAndScriptGiveTheSameHash) {
  // Ends half a second away from the nearest turn, so rounding in the summed frame times cannot
  // add or lose one.
  const std::string script = "scene Walk\nseconds 3.5\nhash\n";
  ConsoleRun a(7), b(7), c(8), d(7, 0.02f);
  const std::string ha = a.run(script), hb = b.run(script), hc = c.run(script), hd = d.run(script);
  // Without this, two runs that both printed nothing would count as equal.
  ASSERT_THAT(ha, ::testing::StartsWith("hash = "));
  EXPECT_EQ(ha, hb);
  EXPECT_NE(ha, hc);  // another seed
  EXPECT_NE(ha, hd);  // another frame time
  EXPECT_EQ(a.t.world().store().getInt("turns"), 5 * 4);  // five walkers, at 0, 1, 2 and 3 s
  // The golden value: a change here means runs no longer replay the same as before. Update it
  // only for a deliberate change of the simulation, the random mapping or the hash.
  EXPECT_EQ(ha, "hash = e3b5a7c7fcd0e599\n");
}
