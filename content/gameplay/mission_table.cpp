#include "content/gameplay/mission_table.h"

#include <algorithm>
#include <iterator>

#include "content/tables/table_reader.h"
#include "content/templates/zombies.h"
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

// Start, yaw, route, width, time limit, mission reward, bonus reward, and the wave's defaults.
const MissionRow kBuiltinRows[keys::kMissionCount] = {
    {{0.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 150.0f, 500, 200, {}},
    {{100.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 14.0f, 180.0f, 750, 250, {}},
    {{200.0f, 0.0f, 0.0f}, 0.0f, 60.0f, 16.0f, 240.0f, 1000, 300, {}},
    {{300.0f, 0.0f, 0.0f}, 0.0f, 130.0f, 14.0f, 360.0f, 1250, 400, {}},
    {{400.0f, 0.0f, 0.0f}, 0.0f, 160.0f, 16.0f, 420.0f, 1500, 500, {}},
    {{500.0f, 0.0f, 0.0f}, 0.0f, 175.0f, 18.0f, 480.0f, 1750, 600, {}},
    {{600.0f, 0.0f, 0.0f}, 0.0f, 190.0f, 14.0f, 540.0f, 2000, 700, {}},
    {{700.0f, 0.0f, 0.0f}, 0.0f, 205.0f, 16.0f, 540.0f, 2250, 800, {}},
    {{800.0f, 0.0f, 0.0f}, 0.0f, 230.0f, 18.0f, 600.0f, 2500, 900, {}},
    {{900.0f, 0.0f, 0.0f}, 0.0f, 250.0f, 14.0f, 660.0f, 2750, 1000, {}},
    {{1000.0f, 0.0f, 0.0f}, 0.0f, 280.0f, 16.0f, 720.0f, 3000, 1100, {}},
    {{1100.0f, 0.0f, 0.0f}, 0.0f, 300.0f, 18.0f, 780.0f, 3250, 1200, {}},
    {{1200.0f, 0.0f, 0.0f}, 0.0f, 330.0f, 14.0f, 840.0f, 3500, 1300, {}},
    {{1300.0f, 0.0f, 0.0f}, 0.0f, 350.0f, 16.0f, 900.0f, 3750, 1400, {}},
    {{1400.0f, 0.0f, 0.0f}, 0.0f, 380.0f, 18.0f, 900.0f, 4000, 1500, {}},
    {{1500.0f, 0.0f, 0.0f}, 0.0f, 400.0f, 16.0f, 1200.0f, 4250, 1600, {}},
    {{1600.0f, 0.0f, 0.0f}, 0.0f, 430.0f, 18.0f, 1260.0f, 4500, 1700, {}},
    {{1700.0f, 0.0f, 0.0f}, 0.0f, 480.0f, 20.0f, 1500.0f, 5000, 2000, {}},
};

// Wave limits: what one street's navigation mesh and a frame's budget carry.
constexpr int kMostZombiesInPlay = 20;
constexpr int kMostInWave = 1000;
constexpr int kMostSpawnPoints = 64;
constexpr int kMostDelay = 600;  // seconds
constexpr int kMostHealth = 100000;
constexpr NumberRange kSpawnNearestRange = NumberRange::from(5.0, 600.0, "metres");

// From the eleventh mission on the waves are long and no ammunition lies on the routes: the
// zombies' health comes down as their numbers go up, so the kills the mission needs stay within
// the rounds a loadout carries (a rifle's 210 and a pistol's 48, or a machine gun's few hundred).
constexpr int kFirstLongWave = 10;
constexpr int kLongWaveHealth[][2] = {{100, 130}, {50, 70}, {70, 95}, {70, 95},
                                      {50, 75},   {70, 95}, {65, 90}, {40, 60}};
static_assert(kFirstLongWave + std::size(kLongWaveHealth) == keys::kMissionCount);
constexpr int kFirstLongestWave = 14;

// The shipped waves grow with the campaign: more zombies than the kills needed, more of them at
// once and sooner after each other, tougher, runners from mission 3 and heavies from mission 7.
WaveRow builtinWave(int m) {
  const mission::Objective& rule = *mission::objectiveFor(m);
  WaveRow w;
  if (!rule.hasDistance()) {
    // The first streets: a few walkers to learn on; the wave's end is the judgement.
    w.zombies = m < 2 ? std::vector<std::string>{"Walker"} : std::vector<std::string>{"Walker", "Runner"};
    w.totalSpawn = rule.kills + 1;
    w.maxActive = m == 0 ? 2 : 3;
    w.spawnDelay = m == 0 ? 4 : 3;
    w.minHealth = 60 + 10 * m;
  } else {
    w.zombies = m < 6 ? std::vector<std::string>{"Walker", "Runner"}
                      : std::vector<std::string>{"Walker", "Runner", "Heavy"};
    w.totalSpawn = rule.kills + (rule.kills + 3) / 4 + 2;
    // Ten at once at most: the last street's hundred kills come in one long wave, and more in
    // play than ten overwhelm a player with one machine gun.
    w.maxActive = std::min(4 + (m - 3) / 2, 10);
    w.spawnDelay = m < 9 ? 2 : 1;
    w.minHealth = 60 + 10 * m;
    w.spawnNearest = 30.0f;
  }
  w.maxHealth = w.minHealth + 30 + 2 * m;
  // The last four streets lose a third of their zombies to the far end and to blows through the
  // arms: half again the kills needed keeps the judgement within reach.
  // A barrel-kill street loses as many: its zombies are wanted where the barrels stand, and the
  // guns take the ones that come another way.
  if (m >= kFirstLongestWave || rule.sideCounter == keys::kKilledByBarrel) w.totalSpawn = rule.kills + rule.kills / 2 + 2;
  // And never a shorter wave than the street before.
  if (m > 0) w.totalSpawn = std::max(w.totalSpawn, builtinWave(m - 1).totalSpawn);
  if (m >= kFirstLongWave) {
    const auto& [least, most] = kLongWaveHealth[m - kFirstLongWave];
    w.minHealth = least;
    w.maxHealth = most;
  }
  w.spawnStartDelay = 3;
  w.spawnPoints = std::clamp(static_cast<int>(kBuiltinRows[m].route / 15.0f), 4, 32);
  return w;
}

void readWave(TableRow& r, const WaveRow& base, WaveRow& w, const std::vector<std::string>& kinds) {
  const std::string joined = [&] {
    std::string j;
    for (const std::string& z : base.zombies) j += (j.empty() ? "" : " ") + z;
    return j;
  }();
  std::vector<std::string> zombies;
  const std::string listed = r.text("zombies", joined);
  for (std::size_t at = 0; at < listed.size();) {
    const std::size_t end = std::min(listed.find(' ', at), listed.size());
    if (end > at) {
      const std::string name = listed.substr(at, end - at);
      if (std::find(kinds.begin(), kinds.end(), name) != kinds.end())
        zombies.push_back(name);
      else
        r.problem("zombies: \"" + name + "\" is no kind of zombie the game builds; it is left out");
    }
    at = end + 1;
  }
  if (zombies.empty()) {
    if (listed.size() > 0) r.problem("zombies names no kind the game builds; the wave is made of " + joined);
    zombies = base.zombies;
  }
  w.zombies = zombies;
  w.spawnStartDelay = r.whole("spawn_start_delay", base.spawnStartDelay, 0, kMostDelay);
  w.spawnDelay = r.whole("spawn_delay", base.spawnDelay, 0, kMostDelay);
  w.totalSpawn = r.whole("total_spawn", base.totalSpawn, 1, kMostInWave);
  w.maxActive = r.whole("max_active", base.maxActive, 1, kMostZombiesInPlay);
  w.minHealth = r.whole("min_health", base.minHealth, 1, kMostHealth);
  w.maxHealth = r.whole("max_health", base.maxHealth, 1, kMostHealth);
  if (w.maxHealth < w.minHealth) {
    r.problem("max_health " + std::to_string(w.maxHealth) + " is below min_health " + std::to_string(w.minHealth) +
              "; every zombie starts with " + std::to_string(w.minHealth));
    w.maxHealth = w.minHealth;
  }
  w.spawnNearest = r.number("spawn_nearest", base.spawnNearest, kSpawnNearestRange);
  w.spawnPoints = r.whole("spawn_points", base.spawnPoints, 1, kMostSpawnPoints);
}

void readRow(TableRow& r, int m, MissionRow& row) {
  const MissionRow& base = kBuiltinRows[m];
  row.start = r.vector3("start", base.start, kStartRange);
  row.yaw = r.number("yaw", base.yaw, kYawRange);
  row.route = r.number("route", base.route, kRouteRange);
  row.width = r.number("width", base.width, kWidthRange);
  row.timeLimit = r.number("time_limit", base.timeLimit, kTimeLimitRange);
  row.missionReward = r.whole("mission_reward", base.missionReward, 0, kLargestReward);
  row.bonusReward = r.whole("bonus_reward", base.bonusReward, 0, kLargestReward);
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> names;
    for (const templates::ZombieKindRow& k : templates::builtinZombieKinds().kinds) names.push_back(k.name);
    return names;
  }();
  readWave(r, builtinWave(m), row.wave, kinds);
  r.reportUnread();

  // The street must reach past the route's end, wherever the rules put it.
  const float shortest = static_cast<float>(mission::objectiveFor(m)->distance) + kRouteMargin;
  if (row.route < shortest) {
    r.problem("route " + formatNumber(row.route) + " is too short for " +
              std::to_string(mission::objectiveFor(m)->distance) + " metres; making it " + formatNumber(shortest));
    row.route = shortest;
  }
  // The nearest spawn point must leave room for the rest before the far end.
  const float last = row.route - kLastSpawnShortOfEnd;
  if (row.wave.spawnNearest > last) {
    r.problem("spawn_nearest " + formatNumber(row.wave.spawnNearest) + " lies beyond the street's last spawn point at " +
              formatNumber(last) + " metres; making it " + formatNumber(last));
    row.wave.spawnNearest = last;
  }
}

}  // namespace

std::vector<glm::vec3> spawnPoints(const MissionRow& row) {
  const WaveRow& w = row.wave;
  const float last = row.route - kLastSpawnShortOfEnd;
  const float first = std::min(w.spawnNearest, last);
  const float across = row.width * 0.5f - 1.5f;  // on the road, clear of the kerbs
  std::vector<glm::vec3> points;
  for (int i = 0; i < w.spawnPoints; ++i) {
    const float t = w.spawnPoints > 1 ? static_cast<float>(i) / static_cast<float>(w.spawnPoints - 1) : 1.0f;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    points.push_back({side * across, 0.0f, -(first + (last - first) * t)});
  }
  return points;
}

std::string MissionTable::sideMissionWording(std::string_view counter) const {
  for (const auto& [key, words] : sideMissionWords)
    if (key == counter) return words;
  return std::string(counter);
}

MissionTable builtinMissionTable() {
  MissionTable t;
  t.missions.assign(std::begin(kBuiltinRows), std::end(kBuiltinRows));
  for (int m = 0; m < keys::kMissionCount; ++m) t.missions[static_cast<std::size_t>(m)].wave = builtinWave(m);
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
