#include "content/gameplay/mission_table.h"

#include <fstream>
#include <sstream>

#include <toml++/toml.h>

#include "engine/log/log.h"
#include "mission/game_play.h"
#include "mission/objectives.h"
#include "progress/keys.h"

namespace dm::content {

namespace {

// The route's end trigger sits a few metres past the required distance, and the street goes
// on a little beyond it.
constexpr float kRouteMargin = 10.0f;

const MissionRow kBuiltinRows[keys::kMissionCount] = {
      {{0.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 2, 0, 150.0f, 500, 200},
      {{100.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 4, 0, 180.0f, 750, 250},
      {{200.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 16.0f, 6, 0, 240.0f, 1000, 300},
      {{300.0f, 0.0f, 0.0f}, 0.0f, 130.0f, 14.0f, 12, 100, 360.0f, 1250, 400},
      {{400.0f, 0.0f, 0.0f}, 0.0f, 160.0f, 16.0f, 18, 130, 420.0f, 1500, 500},
      {{500.0f, 0.0f, 0.0f}, 0.0f, 175.0f, 18.0f, 22, 145, 480.0f, 1750, 600},
      {{600.0f, 0.0f, 0.0f}, 0.0f, 190.0f, 14.0f, 28, 160, 540.0f, 2000, 700},
      {{700.0f, 0.0f, 0.0f}, 0.0f, 205.0f, 16.0f, 30, 175, 540.0f, 2250, 800},
      {{800.0f, 0.0f, 0.0f}, 0.0f, 230.0f, 18.0f, 35, 200, 600.0f, 2500, 900},
      {{900.0f, 0.0f, 0.0f}, 0.0f, 250.0f, 14.0f, 38, 220, 660.0f, 2750, 1000},
      {{1000.0f, 0.0f, 0.0f}, 0.0f, 280.0f, 16.0f, 45, 250, 720.0f, 3000, 1100},
      {{1100.0f, 0.0f, 0.0f}, 0.0f, 300.0f, 18.0f, 50, 270, 780.0f, 3250, 1200},
      {{1200.0f, 0.0f, 0.0f}, 0.0f, 330.0f, 14.0f, 60, 300, 840.0f, 3500, 1300},
      {{1300.0f, 0.0f, 0.0f}, 0.0f, 350.0f, 16.0f, 63, 320, 900.0f, 3750, 1400},
      {{1400.0f, 0.0f, 0.0f}, 0.0f, 380.0f, 18.0f, 65, 350, 900.0f, 4000, 1500},
      {{1500.0f, 0.0f, 0.0f}, 0.0f, 400.0f, 16.0f, 70, 370, 960.0f, 4250, 1600},
      {{1600.0f, 0.0f, 0.0f}, 0.0f, 430.0f, 18.0f, 75, 400, 1020.0f, 4500, 1700},
      {{1700.0f, 0.0f, 0.0f}, 0.0f, 480.0f, 20.0f, 100, 450, 1200.0f, 5000, 2000},};

class Reader {
 public:
  Reader(const std::string& source, Log& log) : source_(source), log_(log) {}

  void problem(const std::string& where, const std::string& what) {
    log_.error("mission table " + source_ + ": " + where + ": " + what);
  }

  // A number (integer or float) at `key` of `table`, or the fallback with an error.
  template <class Check>
  float number(const toml::table& table, const std::string& where, const char* key, float fallback, Check ok,
               const char* rule) {
    const toml::node* node = table.get(key);
    if (!node) {
      problem(where, std::string(key) + " is missing; using " + format(fallback));
      return fallback;
    }
    std::optional<double> v = node->value<double>();
    if (!v || !ok(*v)) {
      problem(where, std::string(key) + " must be " + rule + "; using " + format(fallback));
      return fallback;
    }
    return static_cast<float>(*v);
  }

  int integer(const toml::table& table, const std::string& where, const char* key, int fallback) {
    const toml::node* node = table.get(key);
    std::optional<std::int64_t> v = node ? node->value<std::int64_t>() : std::nullopt;
    if (!v || *v < 0 || *v > 100000000) {
      problem(where, std::string(key) + (node ? " must be a whole number of 0 or more" : " is missing") +
                         "; using " + std::to_string(fallback));
      return fallback;
    }
    return static_cast<int>(*v);
  }

  std::string text(const toml::table& table, const std::string& where, const char* key, const std::string& fallback) {
    const toml::node* node = table.get(key);
    std::optional<std::string> v = node ? node->value<std::string>() : std::nullopt;
    if (!v || v->empty()) {
      problem(where, std::string(key) + (node ? " must be a text" : " is missing") + "; using " + fallback);
      return fallback;
    }
    return *v;
  }

  static std::string format(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

 private:
  const std::string& source_;
  Log& log_;
};

void readRow(Reader& r, const toml::table& t, int m, MissionRow& row) {
  const std::string where = "mission " + std::to_string(m + 1);
  const MissionRow& base = kBuiltinRows[m];
  const auto any = [](double) { return true; };
  const auto positive = [](double v) { return v > 0.0; };

  bool startOk = false;
  if (const toml::array* a = t["start"].as_array(); a && a->size() == 3) {
    startOk = true;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::optional<double> v = a->get(i)->value<double>();
      startOk = startOk && v.has_value();
      if (v) row.start[static_cast<int>(i)] = static_cast<float>(*v);
    }
  }
  if (!startOk) {
    r.problem(where, "start must be three numbers [x, y, z]; using the built-in start");
    row.start = base.start;
  }
  row.yaw = r.number(t, where, "yaw", base.yaw, any, "a number of degrees");
  row.width = r.number(t, where, "width", base.width, [](double v) { return v >= 4.0; }, "at least 4 metres");
  row.timeLimit = r.number(t, where, "time_limit", base.timeLimit,
                           [](double v) { return v > 0.0 && v <= kLongestClockSeconds; },
                           "above 0 and at most 359999 seconds (99 h 59 m 59 s)");
  row.missionReward = r.integer(t, where, "mission_reward", base.missionReward);
  row.bonusReward = r.integer(t, where, "bonus_reward", base.bonusReward);

  // The panels must tell the truth: the rules decide, the table only shows them.
  const mission::Objective& rule = *mission::objectiveFor(m);
  row.totalZombies = r.integer(t, where, "total_zombies", rule.kills);
  if (row.totalZombies != rule.kills) {
    r.problem(where, "total_zombies is " + std::to_string(row.totalZombies) + " but the mission needs " +
                         std::to_string(rule.kills) + " kills; showing " + std::to_string(rule.kills));
    row.totalZombies = rule.kills;
  }
  row.requiredDistance = r.integer(t, where, "required_distance", rule.distance);
  if (row.requiredDistance != rule.distance) {
    r.problem(where, "required_distance is " + std::to_string(row.requiredDistance) + " but the mission needs " +
                         std::to_string(rule.distance) + " metres; showing " + std::to_string(rule.distance));
    row.requiredDistance = rule.distance;
  }
  row.route = r.number(t, where, "route", base.route, positive, "a positive number of metres");
  const float shortest = static_cast<float>(row.requiredDistance) + kRouteMargin;
  if (row.route < shortest) {
    r.problem(where, "route " + Reader::format(row.route) + " is too short for " +
                         std::to_string(row.requiredDistance) + " metres; making it " + Reader::format(shortest));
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

MissionTable parseMissionTable(std::string_view text, const std::string& source, Log& log) {
  MissionTable table = builtinMissionTable();
  toml::table doc;
  try {
    doc = toml::parse(text, source);
  } catch (const toml::parse_error& e) {
    std::ostringstream where;
    where << e.source().begin;
    log.error("mission table " + source + " is not valid TOML (" + std::string(e.description()) + " at " +
              where.str() + "); playing with the built-in table. Fix the file and restart.");
    return table;
  }
  Reader r(source, log);

  if (const toml::table* s = doc["settings"].as_table()) {
    table.storePage = r.text(*s, "settings", "store_page", table.storePage);
    table.judgeDelay = r.number(*s, "settings", "judge_delay", table.judgeDelay,
                                [](double v) { return v >= 0.0 && v <= 30.0; }, "0 to 30 seconds");
    table.goPromptSeconds = r.number(*s, "settings", "go_prompt_seconds", table.goPromptSeconds,
                                     [](double v) { return v > 0.0 && v < 4.5; }, "above 0 and below 4.5 seconds");
  } else {
    r.problem("settings", "the [settings] table is missing; using the built-in settings");
  }
  if (const toml::table* l = doc["links"].as_table())
    table.moreGames = r.text(*l, "links", "more_games", table.moreGames);
  else
    r.problem("links", "the [links] table is missing; using the built-in links");
  if (const toml::table* w = doc["side_missions"].as_table()) {
    for (auto& [key, words] : table.sideMissionWords) words = r.text(*w, "side_missions", key.c_str(), words);
  }

  const toml::array* rows = doc["mission"].as_array();
  const std::size_t count = rows ? rows->size() : 0;
  if (count != static_cast<std::size_t>(keys::kMissionCount)) {
    r.problem("mission", "the table lists " + std::to_string(count) + " [[mission]] entries instead of " +
                             std::to_string(keys::kMissionCount) +
                             (count < keys::kMissionCount ? "; the missing ones come from the built-in table"
                                                          : "; the extra ones are ignored"));
  }
  for (int m = 0; m < keys::kMissionCount && static_cast<std::size_t>(m) < count; ++m) {
    if (const toml::table* row = rows->get(static_cast<std::size_t>(m))->as_table())
      readRow(r, *row, m, table.missions[static_cast<std::size_t>(m)]);
    else
      r.problem("mission " + std::to_string(m + 1), "is not a table; using the built-in mission");
  }
  return table;
}

MissionTable loadMissionTable(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log.error("mission table " + file.string() + " cannot be read; playing with the built-in table. "
              "Reinstall the game's data folder or restore content/data/missions.toml.");
    return builtinMissionTable();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseMissionTable(text.str(), file.string(), log);
}

std::string objectiveText(const MissionTable& table, int index) {
  const mission::Objective* rule = mission::objectiveFor(index);
  if (!rule || index < 0 || static_cast<std::size_t>(index) >= table.missions.size()) return {};
  const MissionRow& row = table.missions[static_cast<std::size_t>(index)];
  std::string text = "MISSION " + std::to_string(index + 1) + "\n";
  text += "Kill " + std::to_string(row.totalZombies) + (row.totalZombies == 1 ? " zombie." : " zombies.");
  if (row.requiredDistance > 0)
    text += "\nAdvance " + std::to_string(row.requiredDistance) + " metres down the street.";
  if (rule->hasSideMission()) {
    text += "\nSide mission: kill " + std::to_string(rule->sideThreshold) + " zombies " +
            table.sideMissionWording(rule->sideCounter) + " for the third star and a bonus of " +
            std::to_string(row.bonusReward) + ".";
  }
  return text;
}

}  // namespace dm::content
