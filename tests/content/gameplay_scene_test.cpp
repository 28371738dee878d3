// The "GamePlay" scene as content builds it: every mission's lists, street and route end, the
// buttons' bindings, and the mission table's errors and fallbacks. Also runs the console
// scripts under tests/scripts/ as a player would play them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay/mission_table.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/ui.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "mission/game_play.h"
#include "mission/mission_info_handler.h"
#include "mission/objectives.h"
#include "progress/keys.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

// The log still collects its lines with the echo off, which is what errors() and the log checks
// below read. Each call builds its own world, so a caller sees only the lines of the world it
// holds.
std::unique_ptr<World> quietWorld() {
  WorldOptions options;
  options.echoLog = false;
  return std::make_unique<World>(options);
}

// Counts only lines at Error level, adding each comparison as 0 or 1. A warning does not show up
// here, so tests that need a silent log look at lines() themselves.
std::size_t errors(const Log& log) {
  std::size_t n = 0;
  for (const LogLine& l : log.lines()) n += l.level == LogLevel::Error;
  return n;
}

// --- The mission table --------------------------------------------------------------------------

TEST(MissionTable, TheShippedFileLoadsCleanAndIsTheBuiltInTable) {
  auto w = quietWorld();
  const MissionTable file = loadMissionTable(std::filesystem::path(dataDir()) / "missions.toml", w->log());
  EXPECT_EQ(errors(w->log()), 0u);
  const MissionTable builtin = builtinMissionTable();
  // ASSERT rather than EXPECT, because the loop below indexes 18 rows and a shorter list would be
  // read past its end.
  ASSERT_EQ(file.missions.size(), 18u);
  for (int m = 0; m < 18; ++m) {
    const MissionRow &a = file.missions[m], &b = builtin.missions[m];
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    EXPECT_TRUE(a == b);  // every field, also one added later; the checks below say which differs
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.yaw, b.yaw);
    EXPECT_EQ(a.route, b.route);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.timeLimit, b.timeLimit);
    EXPECT_EQ(a.missionReward, b.missionReward);
    EXPECT_EQ(a.bonusReward, b.bonusReward);
  }
  // These settings belong to the table and not to a row, so the row comparison above cannot cover
  // them. A new table-wide setting needs its own line here.
  EXPECT_EQ(file.storePage, builtin.storePage);
  EXPECT_EQ(file.moreGames, builtin.moreGames);
  EXPECT_EQ(file.judgeDelay, builtin.judgeDelay);
  EXPECT_EQ(file.goPromptSeconds, builtin.goPromptSeconds);
  EXPECT_EQ(file.sideMissionWords, builtin.sideMissionWords);
}

// The shipped file with one line replaced.
std::string shippedWith(const std::string& from, const std::string& to) {
  std::ifstream in(std::filesystem::path(dataDir()) / "missions.toml");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // Only the first occurrence is replaced, so the order of the file decides which mission a case
  // changes. "route = 130.0" first stands in mission 4, for example, and "time_limit = 480.0" in
  // mission 6, and the cases below count on that.
  const std::size_t at = text.find(from);
  // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a function
  // that returns a string. A missing line therefore fails the test here, and the unchanged text is
  // handed on.
  EXPECT_NE(at, std::string::npos) << from;
  // Without this test, replace() would throw std::out_of_range when the text was not found.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each case parses one damaged text with a log of its own, then checks two things: the message
// that names the problem, and the value the table holds in its place.
TEST(MissionTable, BadEntriesAreReportedAndReplacedBySoundValues) {
  const MissionRow first = builtinMissionTable().missions[0];
  struct Case {
    const char* name;
    std::string text;
    // Part of the message to look for, or nullptr when the text is acceptable and the log must
    // stay empty.
    const char* logged;
    // A std::function and not a plain function pointer, because several checks capture the
    // built-in first row.
    std::function<void(const MissionTable&)> check;
  };
  // What stands in depends on the error. A bad time limit or reward gives back the built-in value,
  // but a route of 50 for mission 4, whose objective is 100 metres, becomes 110 and not the
  // built-in 130. The limits are tested from both sides: 359999 seconds is kept without a message,
  // 360000 is refused. For the objective figure, rfind(text, 0) == 0 means "starts with", so
  // mission 6 must still ask for 22 zombies and not the 20 written in the file.
  const Case cases[] = {
      {"not TOML", "[[mission]\nstart = ", "is not valid TOML",
       [](const MissionTable& t) { EXPECT_EQ(t.missions[5].timeLimit, 480.0f); }},
      {"an objective figure, which is the rules' and not the table's",
       shippedWith("time_limit = 480.0", "time_limit = 480.0\ntotal_zombies = 20"),
       "mission 6: total_zombies is not a field the game reads; ignored",
       [](const MissionTable& t) { EXPECT_EQ(objectiveText(t, 5).rfind("MISSION 6\nKill 22 zombies.", 0), 0u); }},
      {"negative time limit", shippedWith("time_limit = 150.0", "time_limit = -5"), "mission 1: time_limit = -5 must be",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].timeLimit, first.timeLimit); }},
      {"time limit of zero", shippedWith("time_limit = 150.0", "time_limit = 0"), "mission 1: time_limit = 0 must be",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].timeLimit, first.timeLimit); }},
      {"time limit past what the clock shows", shippedWith("time_limit = 150.0", "time_limit = 360000"),
       "mission 1: time_limit = 360000 must be above 0 and at most 359999 seconds",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].timeLimit, first.timeLimit); }},
      {"the longest time limit", shippedWith("time_limit = 150.0", "time_limit = 359999"), nullptr,
       [](const MissionTable& t) { EXPECT_EQ(t.missions[0].timeLimit, 359999.0f); }},
      {"route too short", shippedWith("route = 130.0", "route = 50.0"), "too short for 100 metres",
       [](const MissionTable& t) { EXPECT_EQ(t.missions[3].route, 110.0f); }},
      {"start of two numbers", shippedWith("start = [0.0, 0.0, 0.0]", "start = [1.0, 2.0]"), "mission 1: start must be",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].start, first.start); }},
      {"a reward as text", shippedWith("bonus_reward = 200", "bonus_reward = \"lots\""), "bonus_reward must be",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].bonusReward, first.bonusReward); }},
      {"a reward past any integer", shippedWith("bonus_reward = 200", "bonus_reward = 1e80"),
       "bonus_reward = 1e+80 must be a whole number",
       [&](const MissionTable& t) { EXPECT_EQ(t.missions[0].bonusReward, first.bonusReward); }},
      {"missing missions", "[settings]\nstore_page = \"https://s.example/?id=\"\n", "lists 0 [[mission]] entries",
       [](const MissionTable& t) {
         // With no [[mission]] entry at all the built-in rows fill the list, while the settings
         // that could be read are kept: the fallback is for the missing part, not for the whole
         // file.
         EXPECT_EQ(t.missions.size(), 18u);
         EXPECT_EQ(t.storePage, "https://s.example/?id=");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log for each case, so a message from an earlier case cannot satisfy this one.
    Log log;
    log.setEcho(false);
    const MissionTable t = parseMissionTable(c.text, "missions.toml", log);
    // gtest evaluates the streamed text only when a check fails. In the second branch that means
    // the log has at least one line, so front() has something to return.
    if (c.logged)
      EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines().front().text);
    else
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    // Whatever the text was, the list keeps its full length, which the checks rely on when they
    // index into it.
    EXPECT_EQ(t.missions.size(), 18u);
    c.check(t);
  }
}

// Streets the table could once ask for that crashed or hung the navigation build (a nan or
// infinite angle or start, a start far out where floats lose the street, routes and widths
// too large for one navigation tile): each is named and the built-in figure stands in.
TEST(MissionTable, GeometryThatWouldBreakTheStreetIsRefused) {
  // The cases hold references to these two rows, so both must outlive the array.
  const MissionRow first = builtinMissionTable().missions[0];
  const MissionRow fourth = builtinMissionTable().missions[3];
  struct Case {
    std::string from, to;
    const char* logged;
    // Compares the one field the case damages. A plain function pointer is enough here, since the
    // lambdas below capture nothing.
    bool (*same)(const MissionRow& read, const MissionRow& builtin);
    const MissionRow& builtin;
    // Counted from zero, as the rows are; the messages count from one, so 3 here is "mission 4" in
    // the log.
    int mission;
  };
  // Ordinary equality also catches a nan that slipped through: nan equals nothing, so the row read
  // could not match the built-in one.
  const auto yaw = [](const MissionRow& a, const MissionRow& b) { return a.yaw == b.yaw; };
  const auto start = [](const MissionRow& a, const MissionRow& b) { return a.start == b.start; };
  const auto route = [](const MissionRow& a, const MissionRow& b) { return a.route == b.route; };
  const auto width = [](const MissionRow& a, const MissionRow& b) { return a.width == b.width; };
  const std::string start1 = "start = [0.0, 0.0, 0.0]";
  // The expected texts follow the way the log prints numbers, not the way the file writes them:
  // 1e5 comes back as 100000, but 1e6 as 1e+06. For yaw, route and width, a value that is not
  // finite has a message different from one out of range; a start has the same message for both.
  const Case cases[] = {
      {"yaw = 0.0", "yaw = nan", "mission 1: yaw = nan is not a finite number", yaw, first, 0},
      {"yaw = 0.0", "yaw = inf", "mission 1: yaw = inf is not a finite number", yaw, first, 0},
      {"yaw = 0.0", "yaw = 1e9", "mission 1: yaw = 1e+09 must be from -360 to 360 degrees", yaw, first, 0},
      {start1, "start = [nan, 0.0, 0.0]", "mission 1: start = [nan, 0, 0] must be three numbers", start, first, 0},
      {start1, "start = [0.0, inf, 0.0]", "mission 1: start = [0, inf, 0] must be three numbers", start, first, 0},
      {start1, "start = [0.0, 0.0, 1e30]", "mission 1: start = [0, 0, 1e+30] must be", start, first, 0},
      {start1, "start = [5e6, 0.0, 0.0]", "each from -10000 to 10000 metres; using [0, 0, 0]", start, first, 0},
      {"route = 130.0", "route = 30000.0", "mission 4: route = 30000 must be above 0 and at most 600 metres", route,
       fourth, 3},
      {"route = 130.0", "route = 1e5", "mission 4: route = 100000 must be", route, fourth, 3},
      {"route = 130.0", "route = 1e6", "mission 4: route = 1e+06 must be", route, fourth, 3},
      {"route = 130.0", "route = nan", "mission 4: route = nan is not a finite number", route, fourth, 3},
      {"width = 14.0", "width = 5000", "mission 1: width = 5000 must be from 4 to 40 metres; using 14", width, first, 0},
      {"width = 14.0", "width = -inf", "mission 1: width = -inf is not a finite number", width, first, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Log log;
    log.setEcho(false);
    const MissionTable t = parseMissionTable(shippedWith(c.from, c.to), "missions.toml", log);
    ASSERT_EQ(log.lines().size(), 1u) << log.lines().front().text;
    // The message must begin with the file and the mission, so that a reader of the log can find
    // the entry; the case's own text may then stand anywhere in the line.
    const std::string where = "mission table missions.toml: mission " + std::to_string(c.mission + 1) + ": ";
    EXPECT_EQ(log.lines()[0].text.rfind(where, 0), 0u) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(c.same(t.missions[static_cast<std::size_t>(c.mission)], c.builtin));
  }
}

// The farthest, longest, widest and most turned street the table allows still stands with a
// walkable navigation mesh under it.
TEST(MissionTable, TheLargestStreetTheTableAllowsStillBuilds) {
  dm::test::TempDir dir;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before registerContent reads it. The four lines replaced must stand together in the shipped
  // file, in this order. A yaw of -315 is the same heading as 45 degrees, so the street runs
  // diagonally to the axes, whereas -360 would equal no turn at all.
  std::ofstream(dir.path() / "missions.toml")
      << shippedWith("start = [1700.0, 0.0, 0.0]\nyaw = 0.0\nroute = 480.0\nwidth = 20.0",
                     "start = [-10000.0, 10000.0, 10000.0]\nyaw = -315.0\nroute = 600.0\nwidth = 40.0");
  // The world below is given this directory in place of the shipped one, so the other two tables
  // have to lie beside the changed one.
  std::filesystem::copy_file(std::filesystem::path(dataDir()) / "zombies.toml", dir.path() / "zombies.toml");
  std::filesystem::copy_file(std::filesystem::path(dataDir()) / "weapons.toml", dir.path() / "weapons.toml");
  auto w = quietWorld();
  registerContent(*w, dir.path());
  // The index counts from zero, so 17 is the last mission, the one whose row was replaced. It must
  // be stored before the scene loads.
  w->store().setInt("SelectedLevel", 17);
  ASSERT_TRUE(w->loadSceneNow("GamePlay"));
  w->step(1.0f / 60.0f);
  EXPECT_EQ(errors(w->log()), 0u) << w->log().lines().back().text;
  EXPECT_TRUE(w->subsystem<Navigation>().hasMesh());
  // The capsule settles onto the street under gravity in the first frame: within a centimetre.
  EXPECT_LT(glm::length(w->findAny("Player")->position() - glm::vec3(-10000.0f, 10000.0f, 10000.0f)), 0.01f);
  // The route's end stands on the street, 454 metres on.
  const SceneObject& end = *w->findAny("RouteEnd17");
  RayHit hit;
  EXPECT_TRUE(w->subsystem<PhysicsWorld>().raycast(end.position(), {0.0f, -1.0f, 0.0f}, 5.0f, kAllLayers, hit));
}

TEST(MissionTable, AMissingFileIsReportedAndTheBuiltInTablePlays) {
  Log log;
  log.setEcho(false);
  const MissionTable t = loadMissionTable("/nonexistent/missions.toml", log);
  EXPECT_TRUE(log.contains("cannot be read"));
  // One line for the whole file, not one for each mission that falls back.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(t.missions.size(), 18u);
  EXPECT_EQ(t.missions[17].route, builtinMissionTable().missions[17].route);
}

// Three shapes of the text: kills alone, kills with a distance, and both with a side mission. The
// index counts from zero and the title from one, so index 3 reads "MISSION 4".
TEST(MissionTable, ObjectiveTextsTellTheNumbers) {
  const MissionTable t = builtinMissionTable();
  EXPECT_EQ(objectiveText(t, 0), "MISSION 1\nKill 2 zombies.");
  EXPECT_EQ(objectiveText(t, 3), "MISSION 4\nKill 12 zombies.\nAdvance 100 metres down the street.");
  EXPECT_EQ(objectiveText(t, 10),
            "MISSION 11\nKill 45 zombies.\nAdvance 250 metres down the street.\nSide mission: kill 9 zombies with "
            "grenades for the third star and a bonus of 1100.");
}

// --- The scene ----------------------------------------------------------------------------------

class GamePlayScene : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for every test, so each test starts with a world of its own.
  // Within one test the world, its store and its log stay the same across several load() calls.
  std::unique_ptr<World> w = quietWorld();
  void SetUp() override { registerContent(*w); }
  // The mission is stored first, because the scene is built for the selected one. The single step
  // then runs the first frame, in which the player's capsule settles. May be called repeatedly in
  // one test.
  void load(int mission) {
    w->store().setInt("SelectedLevel", mission);
    w->loadSceneNow("GamePlay");
    w->step(1.0f / 60.0f);
  }
  // Finds inactive objects too, which the tests need: they fetch closed dialogs and level roots
  // that are still off and ask for their state.
  SceneObject& obj(const std::string& name) {
    SceneObject* o = w->findAny(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
};

TEST_F(GamePlayScene, EveryMissionIsSetUpFromItsRow) {
  for (int m = 0; m < 18; ++m) {
    SCOPED_TRACE("mission index " + std::to_string(m));
    load(m);
    // The log is not cleared between missions, so an error from one mission also fails this check
    // for those after it. The first trace that fails names the mission to look at.
    EXPECT_EQ(errors(w->log()), 0u) << w->log().lines().back().text;
    GamePlay& g = *GamePlay::instance;
    // The expected figures come from the mission rules and not from the table, which has no say in
    // kills or distances.
    const mission::Objective& rule = *mission::objectiveFor(m);
    ASSERT_EQ(g.totalZombies.size(), 18u);
    EXPECT_EQ(g.totalZombies[m], rule.kills);
    EXPECT_EQ(g.requiredDistance[m], rule.distance);
    EXPECT_GT(g.levelDetails[m].LevelTime, 0.0f);
    const glm::vec3 start = obj("PlayerPos" + std::to_string(m)).position();
    // The capsule settles onto the street under gravity in the first frame: within a centimetre.
    EXPECT_LT(glm::length(obj("Player").position() - start), 0.01f);
    // Compared exactly, unlike the player, because the capsule's settling does not apply to this
    // marker.
    EXPECT_EQ(obj("StartingPosition").position(), start);
    EXPECT_TRUE(obj("Objectives" + std::to_string(m)).activeInHierarchy());
    const std::string& panel = obj("Objectives" + std::to_string(m)).get<Text>()->text;
    // The space after the number matters: without it, "Kill 2" would also be found in "Kill 22
    // zombies".
    EXPECT_NE(panel.find("Kill " + std::to_string(rule.kills) + " "), std::string::npos) << panel;
    if (rule.hasDistance()) {
      EXPECT_NE(panel.find(std::to_string(rule.distance) + " metres"), std::string::npos);
    }
    if (rule.hasSideMission()) {
      EXPECT_NE(panel.find("kill " + std::to_string(rule.sideThreshold) + " zombies"), std::string::npos);
    }
    SceneObject& root = obj("Levels" + std::to_string(m));
    // The level's root stays off until the player presses start on the objective dialog; the
    // button test below shows it coming on.
    EXPECT_FALSE(root.activeInHierarchy());
    EXPECT_NE(root.get<MissionInfoHandler>(), nullptr);
    EXPECT_TRUE(w->subsystem<Navigation>().hasMesh());

    // The route's end lies past the objective, over the street, and only on route missions.
    SceneObject* end = w->findAny("RouteEnd" + std::to_string(m));
    // Checks both directions at once: a route mission without an end fails, and so does a
    // kill-only mission that has one.
    EXPECT_EQ(end != nullptr, rule.hasDistance());
    if (end) {
      // At least a metre to spare: an objective of 100 metres needs the end 101 or more from the
      // start, so the distance can be covered before the street's end is reached.
      EXPECT_GE(glm::distance(end->position(), start), static_cast<float>(rule.distance) + 1.0f);
      RayHit hit;
      EXPECT_TRUE(w->subsystem<PhysicsWorld>().raycast(end->position(), {0.0f, -1.0f, 0.0f}, 5.0f, kAllLayers, hit));
    }
  }
}

// Plays one mission through its buttons in the order a player meets them. The order counts: each
// press works on the state left by the one before, so a step moved or removed changes what the
// later checks see.
TEST_F(GamePlayScene, ButtonsReachTheControllersOperations) {
  load(2);
  auto tap = [&](const char* name) { EXPECT_TRUE(obj(name).get<Button>()->press()) << name; };
  tap("ObjectiveDGStart");
  EXPECT_TRUE(obj("Levels2").activeInHierarchy());
  tap("PauseButton");
  EXPECT_TRUE(obj("PauseDG").activeInHierarchy());
  EXPECT_EQ(w->timeScale(), 0.0f);
  tap("PauseDGResume");
  EXPECT_FALSE(obj("PauseDG").activeInHierarchy());
  // Called directly, so the completion dialogs open without any zombie having to be killed.
  GamePlay::instance->LevelCompleted();
  EXPECT_TRUE(obj("RateUsDG").activeInHierarchy());
  tap("RateUsDGLater");
  EXPECT_FALSE(obj("RateUsDG").activeInHierarchy());
  tap("LevelCompleteDGNext");
  // Mission index 2 was loaded, so "next" has to store 3.
  EXPECT_EQ(w->store().getInt("SelectedLevel"), 3);
}

// Every dialog carries the kit's tag, so the console's `dialogs` finds them all, in the
// scene's order, without a list of names.
TEST_F(GamePlayScene, DialogsAreFoundByTheirTag) {
  load(2);
  std::vector<std::string> tagged;
  // The walk reaches inactive objects as well: only the objective dialog is open at this point,
  // yet all the tagged ones are expected.
  w->forEachObject([&](SceneObject& o) {
    if (o.hasTag("Dialog")) tagged.push_back(o.name());
  });
  // Comparing whole vectors checks the order too, so a dialog added to the scene must be entered
  // here at its place.
  EXPECT_EQ(tagged, (std::vector<std::string>{"ObjectiveDG", "PauseDG", "LevelCompleteDG", "GameCompleteDG", "RateUsDG",
                                              "TimeOverDG", "LevelFailedDG", "LevelFailedDistance", "LevelFailedDied",
                                              "OptionsDG"}));
  std::ostringstream out;
  Console console(*w, out);
  registerConsoleCommands(console);
  ASSERT_TRUE(console.execute("dialogs").ok);
  GamePlay::instance->StartGame();
  GamePlay::instance->LevelCompleted();  // mission 3 also asks for a rating
  ASSERT_TRUE(console.execute("dialogs").ok);
  // The stream gathers both answers. The command prints only the dialogs that are open, in scene
  // order: first the objective dialog alone, then, after the start and the completion, the two
  // that completion opened.
  EXPECT_EQ(out.str(), "dialogs: ObjectiveDG\ndialogs: LevelCompleteDG RateUsDG\n");
}

// An object's box on the screen (reference pixels: x, y, width, height), placed through its
// parents up to the canvas.
glm::vec4 screenBox(const SceneObject& o) {
  const glm::vec4 screen{0.0f, 0.0f, 1280.0f, 720.0f};
  const UiRect* r = o.get<UiRect>();
  // An object without a UiRect counts as the whole screen, and the climb through the parents ends
  // there.
  if (!r) return screen;
  // The parent's box is worked out first, because a rectangle is placed within it; one with no
  // parent is placed within the screen.
  return r->place(o.parent() ? screenBox(*o.parent()) : screen);
}

// The z and w of a box are its width and height, so the far edges are sums. Touching edges count
// as covered: an outer box of 100, 100, 400, 300 covers an inner one of 100, 150, 400, 250, since
// both end at 500 and 400.
bool covers(const glm::vec4& outer, const glm::vec4& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.z <= outer.x + outer.z &&
         inner.y + inner.w <= outer.y + outer.w;
}

TEST_F(GamePlayScene, TheLastMissionsDialogsOfferNoNextMission) {
  // The mission before the last serves as a control: the button exists there under this name, so
  // its absence later says something about the last mission and not about a misspelt name.
  load(16);
  EXPECT_NE(w->findAny("LevelCompleteDGNext"), nullptr);
  w->store().setInt("UnlockedLevel", 17);
  load(17);
  GamePlay::instance->LevelCompleted();
  EXPECT_TRUE(obj("LevelCompleteDG").activeInHierarchy());
  EXPECT_TRUE(obj("GameCompleteDG").activeInHierarchy());
  EXPECT_EQ(w->findAny("LevelCompleteDGNext"), nullptr);
  EXPECT_TRUE(obj("GameCompleteDGMoreGames").get<Button>()->press());
  EXPECT_EQ(w->device().openedUrls().back(), builtinMissionTable().moreGames);
  // Game complete is shown over level complete: none of the buttons below may show around it.
  const glm::vec4 box = screenBox(obj("GameCompleteDGBox"));
  for (const char* name : {"LevelCompleteDGBox", "LevelCompleteDGRestart", "LevelCompleteDGMainMenu"}) {
    const glm::vec4 b = screenBox(obj(name));
    EXPECT_TRUE(covers(box, b)) << name << " at " << b.x << "," << b.y << " size " << b.z << "x" << b.w;
  }
}

TEST_F(GamePlayScene, KillOnlyMissionsShowNoDistance) {
  const char* distanceHud[] = {"DistanceLabel", "DistanceCoveredTxt", "DistanceOf", "RequiredDistanceTxt",
                               "DistanceText"};
  // Covers both kinds: index 0 has only kills to make, while index 3 also asks for 100 metres. The
  // rule decides what is expected, so the list can grow without further changes.
  for (int m : {0, 2, 3, 17}) {
    SCOPED_TRACE("mission index " + std::to_string(m));
    load(m);
    const bool route = mission::objectiveFor(m)->hasDistance();
    for (const char* name : distanceHud) EXPECT_EQ(obj(name).activeInHierarchy(), route) << name;
    EXPECT_TRUE(obj("TotalKilledZombies").activeInHierarchy());
    EXPECT_TRUE(obj("timer").activeInHierarchy());
  }
}

// The street sets its barrels down from the "Barrel" template, so whatever that template
// becomes, every street's barrels become; the player is a template the endless run can spawn.
TEST_F(GamePlayScene, PropsAndThePlayerComeFromTemplates) {
  // Defined before load(), because the barrels are set down while the scene is built. The tag
  // tells objects made by this template from any others.
  w->templates().define("Barrel", [](World& world) -> SceneObject& {
    SceneObject& b = world.create("Barrel");
    b.setTag("Marked");
    return b;
  });
  load(0);
  std::vector<SceneObject*> marked;
  w->forEachObject([&](SceneObject& o) {
    if (o.hasTag("Marked")) marked.push_back(&o);
    EXPECT_NE(o.name(), "BarrelHoop");  // the built-in look is not drawn beside the template
  });
  // Without this, a street with no barrels would pass the loop below without checking anything.
  ASSERT_FALSE(marked.empty());
  for (const SceneObject* b : marked) EXPECT_EQ(b->parent(), nullptr) << "a root, as the rays want it";

  // glm's quaternion constructor takes w first, so this is the identity: no turn.
  SceneObject* spawned = w->spawn("Player", {3.0f, 0.0f, -5.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(spawned->hasTag("Player"));
  ASSERT_NE(spawned->findDescendant("Camera"), nullptr);  // on the recoil camera, under the eyes and head
  EXPECT_NE(spawned->findDescendant("Camera")->get<Camera>(), nullptr);
}

// --- Console scripts ----------------------------------------------------------------------------

TEST(MissionScripts, EveryScriptPlaysThroughItsExpectations) {
  // The scripts are found relative to this source file's path as it was compiled in, so the source
  // tree must still be there when the test runs.
  const std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / ".." / "scripts";
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".txt" && e.path().filename().string().rfind("mission_", 0) == 0)
      scripts.push_back(e.path());
  // A directory iterator gives its entries in no specified order; sorting makes every run play the
  // scripts in the same one.
  std::sort(scripts.begin(), scripts.end());
  // A wrong directory or prefix would otherwise leave nothing to play and pass.
  ASSERT_FALSE(scripts.empty());
  for (const auto& file : scripts) {
    SCOPED_TRACE(file.filename().string());
    // A new world for each script, so no script starts from the scene or log another left behind.
    auto w = quietWorld();
    registerContent(*w);
    w->loadSceneNow("GamePlay");
    std::ostringstream out, err;
    Console console(*w, out);
    registerConsoleCommands(console);
    std::ifstream script(file);
    // A result of 0 means the script ran through. On failure both streams are printed, and since
    // this is an EXPECT the remaining scripts still play.
    EXPECT_EQ(console.run(script, err), 0) << err.str() << out.str();
  }
}

}  // namespace
}  // namespace dm::content
