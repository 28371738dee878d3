// Boxes for UI tests: a rectangle placed on its parent, and a picture over the whole screen
// (a dialog's backdrop, which takes every press that lands on it).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm::test {

inline UiRect& placeBox(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                        glm::vec2 offset = {0.0f, 0.0f}) {
  auto& r = o.add<UiRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.size = size;
  r.offset = offset;
  return r;
}

inline Image& fullScreenPicture(World& w, std::string name, SceneObject* parent) {
  SceneObject& o = w.create(std::move(name), parent);
  placeBox(o, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
  return o.add<Image>();
}

}  // namespace dm::test
