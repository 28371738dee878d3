#include "mission/endless.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "mission/game_manager.h"

namespace dm {

namespace {

constexpr std::string_view kMarkerTag = "endless";
// Game seconds from crossing a marker to the leap: the player is well onto the patch ahead by
// then. And as long again before the markers show, so one crossing cannot fire twice.
constexpr float kLeapDelay = 2.0f;
constexpr float kMarkersBackDelay = 2.0f;

void reportNoManager(World& world) {
  world.errorOnce("Endless.GameManager",
                  "Endless: the scene has no GameManager, so the ground never leaps; give the endless run one");
}

void leapAlongRun(SceneObject& patch, float distance) {
  patch.setPosition(patch.position() + glm::vec3(distance, 0.0f, 0.0f));
}

}  // namespace

void Endless::onStart() {
  if (GameManager* manager = GameManager::instance.get()) {
    manager->patch_1 = false;
    return;
  }
  reportNoManager(world());
}

void Endless::onTriggerEnter(Collider& other) {
  SceneObject& marker = other.object();
  if (!marker.hasTag(kMarkerTag)) return;
  marker.setActive(false);
  start(Leap());
}

Routine Endless::Leap() {
  co_await seconds(kLeapDelay);
  GameManager* manager = GameManager::instance.get();
  if (!manager) {
    reportNoManager(world());
  } else {
    const bool second = manager->patch_1;
    SceneObject* patch = (second ? Patch_2 : Patch_1).get();
    if (patch) {
      // Both patches leap straight along the run (+x). Carrying Patch_1 sideways by the same
      // distance as well would set it one leap further off the line with every pass, and the
      // ground would stop being continuous after the first two leaps.
      leapAlongRun(*patch, distance);
    } else {
      world().errorOnce(second ? "Endless.Patch_2" : "Endless.Patch_1",
                        std::string("Endless: ") + (second ? "Patch_2" : "Patch_1") +
                            " is not set; that patch stays where it is. Set both patches in the scene");
    }
    manager->patch_1 = !second;
  }
  co_await seconds(kMarkersBackDelay);
  for (const ObjectRef& marker : {trigger1, trigger2}) {
    if (SceneObject* m = marker.get()) m->setActive(true);
  }
}

void Endless::reflect(TypeBuilder<Endless>& t) {
  t.field("Patch_1", &Endless::Patch_1);
  t.field("Patch_2", &Endless::Patch_2);
  t.field("trigger1", &Endless::trigger1);
  t.field("trigger2", &Endless::trigger2);
  t.field("distance", &Endless::distance);
}

}  // namespace dm
