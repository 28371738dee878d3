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

struct MissionRow {
  glm::vec3 start{0.0f};
  float yaw = 0.0f;             // degrees; 0 faces down -Z
  float route = 60.0f;          // metres of street ahead of the start
  float width = 14.0f;          // metres of roadway between the kerbs
  float timeLimit = 300.0f;     // seconds
  int missionReward = 0;
  int bonusReward = 0;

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
