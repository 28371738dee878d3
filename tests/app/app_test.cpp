/*
 * Checks how the game is started without a window: first the command line is parsed into options
 * or refused with an exit code, then a headless run enters a start scene and plays a script. The
 * parsing tests go through one helper that captures the error text, and the headless test builds
 * its own small world in a temporary folder.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/headless.h"
#include "app/options.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "tests/support/scene_test.h"

using namespace dm;

namespace {

// Returns -1 when the arguments were accepted and the parser's exit code otherwise; out is written
// only on success. The arguments are taken by value because argv needs writable character
// pointers, which stay valid until the call returns.
int parse(std::vector<std::string> args, app::Options& out, std::string& err) {
  std::vector<char*> argv;
  static std::string name = "deadmile";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream o, e;
  int code = -1;
  auto parsed = app::parseOptions(static_cast<int>(argv.size()), argv.data(), o, e, code);
  err = e.str();
  if (parsed) out = *parsed;
  return parsed ? -1 : code;
}

}  // namespace

TEST(CommandLine, ReadsTheHeadlessOptions) {
  app::Options o;
  std::string err;
  ASSERT_EQ(parse({"--headless", "--scene", "GamePlay", "--seed", "42", "--frame-time", "0.02", "--data-dir",
                   "/tmp/dm-x", "--content-dir", "/tmp"},
                  o, err),
            -1)
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "GamePlay");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
  EXPECT_EQ(o.dataDir, "/tmp/dm-x");
  EXPECT_EQ(o.contentDir, "/tmp");
  EXPECT_TRUE(o.graphics.empty());  // settings.toml decides
  // Parsing into the same object replaces it whole, so nothing from the first command line
  // remains.
  ASSERT_EQ(parse({"--graphics", "gles30"}, o, err), -1) << err;
  EXPECT_EQ(o.graphics, "gles30");
}

TEST(CommandLine, WithoutASeedTheRunIsSeedOneAndSaysSo) {
  app::Options o;
  std::string err;
  ASSERT_EQ(parse({"--headless"}, o, err), -1) << err;
  EXPECT_EQ(o.seed, 1u);
  EXPECT_FALSE(o.seedGiven);
  EXPECT_FALSE(o.dataDir.empty());  // the player's data folder
  EXPECT_TRUE(o.contentDir.empty());  // the tables shipped beside the game
}

// Every case has to be refused with code 2 and a message that begins with the program's name. They
// cover bad values, missing paths, an unknown flag, and options that contradict a replay.
TEST(CommandLine, BadCommandLinesFailWithExitCodeTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frame-time", "0"},           {"--frame-time", "fast"},   {"--seed", "-3x"},
      {"--script", "/nonexistent/x"}, {"--unknown-flag"},          {"--frames", "-1"},
      {"--content-dir", "/nonexistent/x"}, {"--graphics", "vulkan"},
      // A recording holds its own start, seed and inputs.
      {"--replay", "run.rec", "--record", "again.rec"}, {"--replay", "run.rec", "--seed", "3"},
      {"--replay", "run.rec", "--scene", "GamePlay"},
  };
  for (const auto& c : cases) {
    app::Options o;
    std::string err;
    EXPECT_EQ(parse(c, o, err), 2) << c[0];
    EXPECT_NE(err.find("deadmile: "), std::string::npos) << c[0];
  }
}

TEST(Headless, RunsAScriptAndRefusesAnUnknownStartScene) {
  dm::test::TempDir dir;
  WorldOptions wo;
  wo.echoLog = false;
  wo.dataDir = dir.path() / "data";
  World world(wo);
  // The world has this one scene, so the refusal below can be compared with a complete list of
  // names.
  world.scenes().add("Start", [](World& w) { w.create("thing"); });
  std::ostringstream out, err;
  Console console(world, out);

  app::Options bad;
  bad.scene = "Elsewhere";
  EXPECT_FALSE(app::enterStartScene(world, bad, err));
  EXPECT_NE(err.str().find("no scene named \"Elsewhere\"; the build has: Start"), std::string::npos);

  app::Options o;
  ASSERT_TRUE(app::enterStartScene(world, o, err));
  o.script = dir.path() / "run.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the run opens it.
  std::ofstream(o.script) << "setint Cash 5\nframes 3\nshown thing\n";
  EXPECT_EQ(app::runHeadless(world, console, o, out, err), 0) << err.str();
  // Only the "shown" command prints, so the whole output is that one line; setint and frames work
  // silently.
  EXPECT_EQ(out.str(), "thing: shown\n");
  EXPECT_TRUE(std::filesystem::exists(wo.dataDir / "progress.db"));
  EXPECT_TRUE(std::filesystem::exists(wo.dataDir / "deadmile.log"));
}
