// The game's console on the real mission scene: its own commands answer wherever the console's
// output goes now, and the mission components' fields can be read and changed by name.
#include <sstream>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "mission/game_play.h"
#include "mission/objectives.h"

namespace dm::content {
namespace {

struct GameConsole {
  GameConsole() : world(quiet()), console(world, startup) {
    registerContent(world);
    registerConsoleCommands(console);
  }
  static WorldOptions quiet() {
    WorldOptions options;
    options.echoLog = false;
    return options;
  }
  // Runs lines, failing the test at the first error.
  void run(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      const ConsoleResult r = console.execute(line);
      ASSERT_TRUE(r.ok) << line << ": " << r.error;
    }
  }
  World world;
  std::ostringstream startup;
  Console console;
};

TEST(GameConsole, TheGamesCommandsAnswerInTheConsoleTheyWereTypedIn) {
  GameConsole g;
  g.run({"mission 0"});
  std::ostringstream panel;  // what the window's developer console does once it opens
  g.console.setOutput(panel);
  g.run({"hud", "dialogs", "call GamePlay LevelFailed", "frames 1", "analytics"});
  EXPECT_EQ(g.startup.str(), "");
  const std::string shown = panel.str();
  EXPECT_NE(shown.find("hud: kills 0 / 2"), std::string::npos) << shown;
  EXPECT_NE(shown.find("dialogs: ObjectiveDG"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Analytics: EventFail(0)"), std::string::npos) << shown;
}

TEST(GameConsole, MissionFieldsReadAndChangeByName) {
  GameConsole g;
  g.run({"mission 3", "scene", "get GamePlay SelectedLevels", "get GamePlay totalZombies",
         "get GamePlay totalZombies[3]", "get GamePlay timer", "get MissionClock game", "count GamePlay"});
  EXPECT_EQ(g.startup.str(),
            "scene = GamePlay\n"
            "GamePlay.SelectedLevels = 3\n"
            "GamePlay.totalZombies = 18\n"
            "GamePlay.totalZombies[3] = " + std::to_string(mission::objectiveFor(3)->kills) + "\n"
            "GamePlay.timer = timer\n"
            "MissionClock.game = " + GamePlay::instance->object().name() + "\n"
            "GamePlay: 1 active\n");

  // A two-second limit set by hand runs out two seconds into the mission.
  g.run({"set GamePlay totaltime 2", "tap ObjectiveDGStart", "seconds 1.9"});
  EXPECT_FALSE(g.world.findAny("TimeOverDG")->activeInHierarchy());
  g.run({"seconds 0.2"});
  EXPECT_TRUE(g.world.findAny("TimeOverDG")->activeInHierarchy());
}

}  // namespace
}  // namespace dm::content
