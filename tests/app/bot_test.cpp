// The bot: which missions a list names, and the bot winning missions with the third star
// through the menus and the controls alone.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot/bot.h"
#include "app/bot/mission_list.h"
#include "app/headless.h"
#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"

using namespace dm;

namespace {

TEST(BotMissionList, ReadsNumbersAndRangesAsThePlayerCountsThem) {
  struct Case {
    const char* text;
    std::vector<int> missions;  // 0-based; empty: refused
  };
  const Case cases[] = {
      {"1", {0}},
      {"1,4,6-8", {0, 3, 5, 6, 7}},
      {"8-6", {}},
      {"6-8,7,1", {0, 5, 6, 7}},
      {" 18 ", {17}},
      {"0", {}},
      {"19", {}},
      {"1,,2", {}},
      {"3-", {}},
      {"x", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto got = app::parseMissionList(c.text, why);
    if (c.missions.empty()) {
      EXPECT_FALSE(got);
      EXPECT_NE(why.find("1 to 18"), std::string::npos) << why;
    } else {
      ASSERT_TRUE(got) << why;
      EXPECT_EQ(*got, c.missions);
    }
  }
  std::string why;
  const auto all = app::parseMissionList("all", why);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 18u);
  EXPECT_EQ(all->back(), 17);
}

// A run from the first start: the splash, the privacy screen, then each mission through the
// menus. The earlier missions are open and the cash for the revolver is there, as after the
// first five.
TEST(Bot, WinsMissionsOneFourAndSixWithThreeStars) {
  WorldOptions options;
  options.echoLog = false;
  World world(options);
  content::registerContent(world);
  std::ostringstream out, err;
  ASSERT_TRUE(app::enterStartScene(world, app::Options{}, err)) << err.str();
  Console console(world, out);
  content::registerConsoleCommands(console);
  world.store().setInt("UnlockedLevel", 5);
  world.store().setInt("Cash", 2500);

  EXPECT_EQ(app::runBot(world, console, {0, 3, 5}, out), 0) << out.str();
  const std::string report = out.str();
  std::cout << report;
  for (int mission : {1, 4, 6})
    EXPECT_NE(report.find("mission " + std::to_string(mission) + ": complete, 3 stars"), std::string::npos);
  EXPECT_NE(report.find("campaign: won 3 / 3, three stars 3 / 3"), std::string::npos);
  EXPECT_NE(report.find("hash = "), std::string::npos);
  // The revolver was bought for the sixth through the armory, with the cash there was.
  EXPECT_EQ(world.store().getString("Pistol1"), "unlocked");
  EXPECT_GT(world.store().getInt("arms@revolver"), 4);
}

}  // namespace
