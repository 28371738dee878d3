/*
 * Leaves the current scene on the world's clock, then loads the named one.
 */
#include "frontend/scene_exit.h"

#include "engine/core/world.h"

namespace dm {

void SceneExit::Load(const std::string& scene) {
  world().time().leaveScene();
  world().loadScene(scene);
}

}  // namespace dm
