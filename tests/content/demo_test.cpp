// The headless demo plays mission 1 to its level-complete dialog.
#include <sstream>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"

namespace dm::content {
namespace {

// The console writes into a string stream, so the demo's printed lines can be searched afterwards.
// These searches show that each line appeared, not the order in which they came.
TEST(MissionDemo, PlaysMissionOneToItsCompletion) {
  WorldOptions options;
  options.echoLog = false;
  World world(options);
  registerContent(world);
  std::ostringstream out;
  Console console(world, out);
  registerConsoleCommands(console);
  // Zero is the demo's success code. On any other result the test stops here with the captured
  // output in its message.
  ASSERT_EQ(runMissionDemo(world, console), 0) << out.str();
  const std::string printed = out.str();
  std::cout << printed;
  EXPECT_NE(printed.find("dialog ObjectiveDG shown"), std::string::npos);
  EXPECT_NE(printed.find("dialog LevelCompleteDG shown"), std::string::npos);
  EXPECT_NE(printed.find("kills 2 / 2"), std::string::npos);
  EXPECT_NE(printed.find("Stars2Level0 = 3"), std::string::npos);
  EXPECT_NE(printed.find("Analytics: EventComplete(0)"), std::string::npos);
}

}  // namespace
}  // namespace dm::content
