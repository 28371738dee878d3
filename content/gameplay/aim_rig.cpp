/*
 * Rebuilds the camera's place in the hierarchy as carrier, cone, aim, camera, leaving the view
 * where it was until the aim turns.
 */
#include "content/gameplay/aim_rig.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "player/look_at_enemy.h"

namespace dm::content {

void fitAimAssist(World& w, SceneObject& camera) {
  SceneObject* carrier = camera.parent();
  SceneObject& cone = w.create("AimCone", carrier);
  // Copy the camera's local pose before it is reparented and zeroed below, or the cone would lose
  // the eye's position.
  cone.setLocalPosition(camera.localPosition());
  cone.setLocalRotation(camera.localRotation());
  SceneObject& aim = w.create("AimAssist", &cone);
  camera.setParent(&aim, false);
  camera.setLocalPosition(glm::vec3(0.0f));
  camera.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto& look = aim.add<LookAtEnemy>();
  look.fovStartPoint = &cone;
  look.lookSpeed = kAimLookSpeed;
}

}  // namespace dm::content
