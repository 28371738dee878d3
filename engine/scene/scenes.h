// The scene catalogue: scenes by name and build position, each a builder from content/.
// SceneLoad is a background load's handle: progress rises to 0.9 while the scene "loads",
// then waits for activation (which can be held back) and completes at the end of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class World;

using SceneBuilder = std::function<void(World& world)>;

struct SceneEntry {
  std::string name;
  SceneBuilder build;
};

class SceneCatalogue {
 public:
  void add(std::string name, SceneBuilder build);  // the next build position
  int count() const { return static_cast<int>(entries_.size()); }
  const SceneEntry* find(std::string_view name) const;
  const SceneEntry* at(int position) const;
  int positionOf(std::string_view name) const;  // -1 when absent

 private:
  std::vector<SceneEntry> entries_;
};

struct SceneLoad {
  std::string name;
  float progress = 0.0f;        // 0 to 0.9 while loading, 1 once the scene is active
  bool allowActivation = true;  // false holds the new scene back at 0.9
  bool isDone = false;
  bool failed = false;          // the name is not in the catalogue
};

}  // namespace dm
