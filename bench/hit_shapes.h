// A benchmark zombie's two hit shapes, torso and head, tagged "Zombie" as the bullets see
// them, under its root.
#pragma once

#include <tuple>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

inline void addHitShapes(dm::World& w, dm::SceneObject& zombie) {
  for (const auto& [name, y, size] : {std::tuple{"Torso", 1.2f, glm::vec3{0.5f, 0.7f, 0.3f}},
                                       std::tuple{"Head", 1.7f, glm::vec3{0.25f}}}) {
    dm::SceneObject& part = w.create(name, &zombie);
    part.setTag("Zombie");
    part.setLocalPosition({0.0f, y, 0.0f});
    part.add<dm::BoxCollider>().size = size;
  }
}
