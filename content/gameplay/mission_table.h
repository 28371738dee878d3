// The gameplay scene's mission table: where each mission's street lies and how long and wide
// it is, its time limit and rewards, and the scene-wide settings (store page, links, judgement
// delay). The objectives (kills, metres, side mission) are the game's rules (mission/objectives.h),
// not table data. Read from missions.toml in the shipped data folder by the table reader; whatever
// is missing or wrong there is reported once and taken from the built-in table, so the scene
// always builds.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace dm {
class Log;
}

namespace dm::content {

// A mission's wave of zombies: what its spawner is given. Spawn points run along the street
// from `spawnNearest` metres ahead of the start to just short of the street's far end, on
// alternate sides of the road, so the last lies beyond any distance the player reaches.
struct WaveRow {
  std::vector<std::string> zombies = {"Walker"};  // templates, each spawn picks one
  int spawnStartDelay = 3;  // seconds before the first zombie
  int spawnDelay = 3;       // seconds between one zombie and the next
  int totalSpawn = 4;
  int maxActive = 3;        // zombies in play at once
  int minHealth = 60;
  int maxHealth = 90;
  float spawnNearest = 25.0f;  // metres ahead of the start
  int spawnPoints = 4;

  bool operator==(const WaveRow&) const = default;
};

struct MissionRow {
  glm::vec3 start{0.0f};
  float yaw = 0.0f;             // degrees; 0 faces down -Z
  float route = 60.0f;          // metres of street ahead of the start
  float width = 14.0f;          // metres of roadway between the kerbs
  float timeLimit = 300.0f;     // seconds
  int missionReward = 0;
  int bonusReward = 0;
  WaveRow wave;

  bool operator==(const MissionRow&) const = default;
};

struct MissionTable {
  std::vector<MissionRow> missions;  // one per mission index, always 18
  std::string storePage;
  std::string moreGames;
  float judgeDelay = 1.5f;
  float goPromptSeconds = 1.0f;
  std::vector<std::pair<std::string, std::string>> sideMissionWords;  // counter key, wording

  // How the panels name a side mission's counter; the key itself when the table has none.
  std::string sideMissionWording(std::string_view counter) const;
};

// The metres short of the street's far end where the last spawn point stands and where the
// trigger that takes stragglers out of play spans the street.
inline constexpr float kLastSpawnShortOfEnd = 4.0f;
inline constexpr float kFarEndTriggerShortOfEnd = 1.5f;

// The spawn points of `row`'s wave, in the street's own axes (forward down -Z).
std::vector<glm::vec3> spawnPoints(const MissionRow& row);

// The table the game ships with, the same as content/data/missions.toml.
MissionTable builtinMissionTable();

// Reads `file`. Problems go to `log` as errors naming the file, the mission and the field,
// and the built-in values stand in for what could not be used.
MissionTable loadMissionTable(const std::filesystem::path& file, Log& log);
// The same from the table's text; `source` names it on error lines. Any text is safe here.
MissionTable parseMissionTable(std::string_view text, const std::string& source, Log& log);

// The objective panel's text for mission `index`: the rules' kills, distance and side mission,
// and the table's bonus.
std::string objectiveText(const MissionTable& table, int index);

}  // namespace dm::content
