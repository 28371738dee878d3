// The game's console on the real mission scene: its own commands answer wherever the console's
// output goes now, and the mission components' fields can be read and changed by name.
#include <sstream>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "mission/game_play.h"
#include "mission/objectives.h"

#include <glm/glm.hpp>
#include "engine/core/scene_object.h"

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

TEST(GameConsole, LookatTurnsThePlayersViewOntoTheObject) {
  GameConsole g;
  g.run({"mission 3", "tap ObjectiveDGStart", "frames 2", "lookat LadderHut"});
  const SceneObject& eye = *g.world.findAny("Camera");
  const SceneObject& hut = *g.world.findAny("HutWalls");
  EXPECT_GT(glm::dot(eye.forward(), glm::normalize(hut.position() - eye.position())), 0.999f);
  // Straight overhead lies past the pitch clamp: the view stops at it and says so.
  const glm::vec3 above = eye.position() + glm::vec3(0.0f, 40.0f, 0.01f);
  g.run({("place Sun " + std::to_string(above.x) + " " + std::to_string(above.y) + " " + std::to_string(above.z)).c_str(),
         "lookat Sun"});
  EXPECT_NE(g.startup.str().find(", clamped"), std::string::npos) << g.startup.str();
  EXPECT_FALSE(g.console.execute("lookat Nobody").ok);
}

TEST(GameConsole, AheadSetsAnObjectDownInFrontOfThePlayer) {
  GameConsole g;
  g.run({"mission 0", "tap ObjectiveDGStart", "frames 2", "axis LookX 30", "frames 1", "axis LookX 0", "frames 1",
         "ahead Barrel1 3"});
  const SceneObject& player = *g.world.findWithTag("Player");
  const glm::vec3 d = g.world.findAny("Barrel1")->position() - player.position();
  EXPECT_NEAR(d.y, 0.0f, 1e-4f) << "on the player's ground";
  EXPECT_NEAR(glm::length(d), 3.0f, 1e-3f);
  glm::vec3 facing = player.forward();
  facing.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(d), glm::normalize(facing)), 0.999f) << "along the way the player faces";
  EXPECT_FALSE(g.console.execute("ahead Barrel1 far").ok);
  EXPECT_FALSE(g.console.execute("ahead Nobody 3").ok);
}

TEST(GameConsole, ThePlayerDiesIntoTheMissionsEndingOnce) {
  GameConsole g;
  g.run({"mission 0", "tap ObjectiveDGStart", "frames 2", "call VerdelAIPlayerHealth DamagePlayer 60", "frames 1",
         "expect hidden LevelFailedDied", "expect text Health \"40 %\"", "call VerdelAIPlayerHealth DamagePlayer 60",
         "frames 1", "expect shown LevelFailedDied", "expect text Health \"-20 %\"", "analytics"});
  // The zombie at the door keeps hitting the body.
  g.run({"call VerdelAIPlayerHealth DamagePlayer 5", "frames 1", "analytics"});
  const std::string said = g.startup.str();
  EXPECT_EQ(said.find("EventFail"), said.rfind("EventFail")) << said;
}

TEST(GameConsole, AGunsBulletsWearDownTheGoreRegionTheyStrike) {
  // The road of a shot reaches the zombie's body rig, not only its hit zone: a short burst into
  // the torso of the first zombie costs its region hits (it starts with five).
  GameConsole g;
  g.run({"mission 0", "tap ObjectiveDGStart", "seconds 4", "hold Aim", "place Walker1 0 0 -6", "seconds 0.5"});
  g.run({"get BodyHandler health"});
  g.run({"hold Fire1", "seconds 0.3", "release Fire1", "get BodyHandler health"});
  const std::string shown = g.startup.str();
  const std::string field = "BodyHandler.health = ";
  const std::size_t before = shown.find(field + "5\n");
  ASSERT_NE(before, std::string::npos) << shown;
  const std::size_t after = shown.find(field, before + 1);
  ASSERT_NE(after, std::string::npos) << shown;
  EXPECT_LT(std::stoi(shown.substr(after + field.size())), 5) << shown;
}

}  // namespace
}  // namespace dm::content
