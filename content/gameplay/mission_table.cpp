#include "content/gameplay/mission_table.h"

#include "content/tables/table_reader.h"
#include "mission/game_play.h"
#include "mission/objectives.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

// The route's end trigger sits a few metres past the required distance, and the street goes
// on a little beyond it.
constexpr float kRouteMargin = 10.0f;

// How far the table may move and stretch a street. The navigation mesh is one tile over the
// whole street, so these keep its grid small (a 600 m street turned 45 degrees is about two
// thousand cells a side) and its coordinates where a float still resolves a centimetre.
constexpr NumberRange kStartRange = NumberRange::from(-10000.0, 10000.0, "metres");
constexpr NumberRange kYawRange = NumberRange::from(-360.0, 360.0, "degrees");
constexpr NumberRange kRouteRange = NumberRange::above(0.0, 600.0, "metres");
constexpr NumberRange kWidthRange = NumberRange::from(4.0, 40.0, "metres");
constexpr NumberRange kTimeLimitRange = NumberRange::above(0.0, kLongestClockSeconds, "seconds (99 h 59 m 59 s)");
constexpr NumberRange kJudgeDelayRange = NumberRange::from(0.0, 30.0, "seconds");
// The go picture must be down again before the idle prompt's next 4.5-second look.
constexpr NumberRange kGoPromptRange = NumberRange::between(0.0, 4.5, "seconds");
constexpr int kLargestReward = 100000000;

// Start, yaw, route, width, time limit, mission reward, bonus reward.
const MissionRow kBuiltinRows[keys::kMissionCount] = {
    {{0.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 150.0f, 500, 200},
    {{100.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 180.0f, 750, 250},
    {{200.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 16.0f, 240.0f, 1000, 300},
    {{300.0f, 0.0f, 0.0f}, 0.0f, 130.0f, 14.0f, 360.0f, 1250, 400},
    {{400.0f, 0.0f, 0.0f}, 0.0f, 160.0f, 16.0f, 420.0f, 1500, 500},
    {{500.0f, 0.0f, 0.0f}, 0.0f, 175.0f, 18.0f, 480.0f, 1750, 600},
    {{600.0f, 0.0f, 0.0f}, 0.0f, 190.0f, 14.0f, 540.0f, 2000, 700},
    {{700.0f, 0.0f, 0.0f}, 0.0f, 205.0f, 16.0f, 540.0f, 2250, 800},
    {{800.0f, 0.0f, 0.0f}, 0.0f, 230.0f, 18.0f, 600.0f, 2500, 900},
    {{900.0f, 0.0f, 0.0f}, 0.0f, 250.0f, 14.0f, 660.0f, 2750, 1000},
    {{1000.0f, 0.0f, 0.0f}, 0.0f, 280.0f, 16.0f, 720.0f, 3000, 1100},
    {{1100.0f, 0.0f, 0.0f}, 0.0f, 300.0f, 18.0f, 780.0f, 3250, 1200},
    {{1200.0f, 0.0f, 0.0f}, 0.0f, 330.0f, 14.0f, 840.0f, 3500, 1300},
    {{1300.0f, 0.0f, 0.0f}, 0.0f, 350.0f, 16.0f, 900.0f, 3750, 1400},
    {{1400.0f, 0.0f, 0.0f}, 0.0f, 380.0f, 18.0f, 900.0f, 4000, 1500},
    {{1500.0f, 0.0f, 0.0f}, 0.0f, 400.0f, 16.0f, 960.0f, 4250, 1600},
    {{1600.0f, 0.0f, 0.0f}, 0.0f, 430.0f, 18.0f, 1020.0f, 4500, 1700},
    {{1700.0f, 0.0f, 0.0f}, 0.0f, 480.0f, 20.0f, 1200.0f, 5000, 2000},
};

void readRow(TableRow& r, int m, MissionRow& row) {
  const MissionRow& base = kBuiltinRows[m];
  row.start = r.vector3("start", base.start, kStartRange);
  row.yaw = r.number("yaw", base.yaw, kYawRange);
  row.route = r.number("route", base.route, kRouteRange);
  row.width = r.number("width", base.width, kWidthRange);
  row.timeLimit = r.number("time_limit", base.timeLimit, kTimeLimitRange);
  row.missionReward = r.whole("mission_reward", base.missionReward, 0, kLargestReward);
  row.bonusReward = r.whole("bonus_reward", base.bonusReward, 0, kLargestReward);
  r.reportUnread();

  // The street must reach past the route's end, wherever the rules put it.
  const float shortest = static_cast<float>(mission::objectiveFor(m)->distance) + kRouteMargin;
  if (row.route < shortest) {
    r.problem("route " + formatNumber(row.route) + " is too short for " +
              std::to_string(mission::objectiveFor(m)->distance) + " metres; making it " + formatNumber(shortest));
    row.route = shortest;
  }
}

}  // namespace

std::string MissionTable::sideMissionWording(std::string_view counter) const {
  for (const auto& [key, words] : sideMissionWords)
    if (key == counter) return words;
  return std::string(counter);
}

MissionTable builtinMissionTable() {
  MissionTable t;
  t.missions.assign(std::begin(kBuiltinRows), std::end(kBuiltinRows));
  t.storePage = "https://play.google.com/store/apps/details?id=";
  t.moreGames = "https://play.google.com/store/apps/developer?id=Dead+Mile+Games";
  t.judgeDelay = 1.5f;
  t.goPromptSeconds = 1.0f;
  t.sideMissionWords = {{std::string(keys::kRevolverKills), "with the revolver"},
                        {std::string(keys::kShotgun2Kills), "with the pump shotgun"},
                        {std::string(keys::kSCrifleKills), "with the SC rifle"},
                        {std::string(keys::kKilledByBarrel), "in barrel blasts"},
                        {std::string(keys::kKilledByGrenade), "with grenades"}};
  return t;
}

namespace {

MissionTable readMissionTable(TableFile& file) {
  MissionTable table = builtinMissionTable();
  if (!file.parsed()) return table;

  TableRow settings = file.section("settings");
  table.storePage = settings.text("store_page", table.storePage);
  table.judgeDelay = settings.number("judge_delay", table.judgeDelay, kJudgeDelayRange);
  table.goPromptSeconds = settings.number("go_prompt_seconds", table.goPromptSeconds, kGoPromptRange);
  settings.reportUnread();
  TableRow links = file.section("links");
  table.moreGames = links.text("more_games", table.moreGames);
  links.reportUnread();
  TableRow words = file.section("side_missions", false);
  if (words.exists())
    for (auto& [key, wording] : table.sideMissionWords) wording = words.text(key, wording);
  words.reportUnread();

  std::vector<TableRow> rows = file.rows("mission", "mission");
  if (rows.size() != static_cast<std::size_t>(keys::kMissionCount)) {
    file.problem("mission", "the table lists " + std::to_string(rows.size()) + " [[mission]] entries instead of " +
                                std::to_string(keys::kMissionCount) +
                                (rows.size() < keys::kMissionCount ? "; the missing ones come from the built-in table"
                                                                   : "; the extra ones are ignored"));
  }
  for (std::size_t m = 0; m < table.missions.size() && m < rows.size(); ++m)
    if (rows[m].exists()) readRow(rows[m], static_cast<int>(m), table.missions[m]);
  return table;
}

}  // namespace

MissionTable parseMissionTable(std::string_view text, const std::string& source, Log& log) {
  TableFile file(text, source, "mission table", log);
  return readMissionTable(file);
}

MissionTable loadMissionTable(const std::filesystem::path& path, Log& log) {
  TableFile file = TableFile::load(path, "mission table", log);
  return readMissionTable(file);
}

std::string objectiveText(const MissionTable& table, int index) {
  const mission::Objective* rule = mission::objectiveFor(index);
  if (!rule || index < 0 || static_cast<std::size_t>(index) >= table.missions.size()) return {};
  const MissionRow& row = table.missions[static_cast<std::size_t>(index)];
  std::string text = "MISSION " + std::to_string(index + 1) + "\n";
  text += "Kill " + std::to_string(rule->kills) + (rule->kills == 1 ? " zombie." : " zombies.");
  if (rule->hasDistance()) text += "\nAdvance " + std::to_string(rule->distance) + " metres down the street.";
  if (rule->hasSideMission()) {
    text += "\nSide mission: kill " + std::to_string(rule->sideThreshold) + " zombies " +
            table.sideMissionWording(rule->sideCounter) + " for the third star and a bonus of " +
            std::to_string(row.bonusReward) + ".";
  }
  return text;
}

}  // namespace dm::content
