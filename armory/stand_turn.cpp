/*
 * Turns its object about the upright axis by an angle scaled to the frame time, so the speed does
 * not depend on the frame rate.
 */
#include "armory/stand_turn.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace dm {

void StandTurn::onFrame() {
  SceneObject& o = object();
  o.setLocalRotation(math::angleAxis(degreesPerSecond * clock().frameTime, {0.0f, 1.0f, 0.0f}) * o.localRotation());
}

}  // namespace dm
