// SceneExit: a button's way to another scene at once, without the loading panel (the armory's
// ways back to the menu and into a mission). Sends and answers no messages.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace dm {

class SceneExit : public Component {
  DM_COMPONENT(SceneExit)
 public:
  void Load(const std::string& scene);

  static void reflect(TypeBuilder<SceneExit>& t) { t.op("Load", &SceneExit::Load); }
};

}  // namespace dm
