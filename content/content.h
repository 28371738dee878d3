// Everything the game's scenes are made of: registers the scene catalogue (in build order)
// and the templates with a world.
#pragma once

namespace dm {
class World;
}

namespace dm::content {

void registerContent(World& world);

// The folder holding the data tables (content/data).
const char* dataDir();

}  // namespace dm::content
