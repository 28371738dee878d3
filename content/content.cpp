#include "content/content.h"

#include <filesystem>
#include <memory>

#include "content/gameplay/gameplay_scene.h"
#include "content/gameplay/mission_table.h"
#include "content/props/street.h"
#include "engine/core/world.h"

namespace dm::content {

const char* dataDir() { return DEADMILE_CONTENT_DATA_DIR; }

void registerContent(World& world) {
  // Read once: a broken table is reported once, and every load of the scene uses the same one.
  auto missions = std::make_shared<const MissionTable>(
      loadMissionTable(std::filesystem::path(dataDir()) / "missions.toml", world.log()));

  // Build order. Until the menus exist the gameplay scene is the first scene of the build.
  world.scenes().add("GamePlay", [missions](World& w) { buildGamePlayScene(w, *missions); });

  // Templates spawned during play.
  props::defineZombieFigure(world.templates());
}

}  // namespace dm::content
