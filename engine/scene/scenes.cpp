/*
 * Keeps scenes in the order they were added, which is their build position, and looks them up by
 * linear search; the first of two equal names wins.
 */
#include "engine/scene/scenes.h"

namespace dm {

void SceneCatalogue::add(std::string name, SceneBuilder build) {
  entries_.push_back({std::move(name), std::move(build)});
}

const SceneEntry* SceneCatalogue::find(std::string_view name) const {
  for (const SceneEntry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

const SceneEntry* SceneCatalogue::at(int position) const {
  // Out-of-range positions give null, including the -1 from positionOf.
  return position >= 0 && position < count() ? &entries_[static_cast<std::size_t>(position)] : nullptr;
}

int SceneCatalogue::positionOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace dm
