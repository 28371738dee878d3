#include "player/shoot_handler.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/camera_ray.h"
#include "engine/physics/physics_world.h"
#include "zombies/gore/gore_report.h"

namespace dm {

namespace {

constexpr const char* kBackControl = "Back";
constexpr float kScreenAspect = 16.0f / 9.0f;

}  // namespace

void ShootHandler::pointerPressed(glm::vec2 screen01) {
  pressedAt_ = screen01;
  pressed_ = true;
}

void ShootHandler::onFrame() {
  // A press on the game itself, as the window or a script's click handed it to the controls.
  if (glm::vec2 at; world().controls().tappedThisFrame(at)) {
    pressedAt_ = at;
    pressed_ = true;
  }
  if (pressed_) {
    pressed_ = false;
    const Camera* camera = world().findComponent<Camera>();
    if (camera) {
      const Ray ray = screenPointRay(camera->object(), camera->fieldOfView, kScreenAspect, pressedAt_);
      RayHit hit;
      if (world().subsystem<PhysicsWorld>().raycast(ray.origin, ray.direction, kShootHandlerRange, kAllLayers, hit)) {
        world().log().info("You selected the " + hit.object->name());
        reportGoreImpact(hit, ray.direction);  // a zombie's region struck takes the wound
      }
    }
  }
  // In a mission the back key is the pause's (GamePlay answers it); leaving for the first scene
  // mid-mission would drop the mission under the player's thumb.
  if (world().controls().pressedThisFrame(kBackControl) && !world().findComponentByType("GamePlay"))
    world().loadScene(0);
}

}  // namespace dm
