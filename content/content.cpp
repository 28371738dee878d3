#include "content/content.h"

#include "engine/core/world.h"

namespace dm::content {

const char* dataDir() { return DEADMILE_CONTENT_DATA_DIR; }

void registerContent(World& world) {
  // Build order. Until the menus exist the gameplay scene is the first scene of the build.
  world.scenes().add("GamePlay", [](World& w) { w.create("GamePlay (empty)"); });
}

}  // namespace dm::content
