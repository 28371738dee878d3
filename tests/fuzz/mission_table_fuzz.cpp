// Mission table text. Whatever the text, the table that comes out has one row per mission and
// every panel text can be built from it; problems go to the log, never to a crash.
#include <string>
#include <string_view>

#include "content/gameplay/mission_table.h"
#include "engine/log/log.h"
#include "progress/keys.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dm::Log log;
  log.setEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const dm::content::MissionTable table = dm::content::parseMissionTable(text, "missions.toml", log);
  DM_FUZZ_CHECK(table.missions.size() == static_cast<std::size_t>(dm::keys::kMissionCount));
  for (int m = 0; m < dm::keys::kMissionCount; ++m) DM_FUZZ_CHECK(!dm::content::objectiveText(table, m).empty());
  return 0;
}
