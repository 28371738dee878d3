#include "packages/weaponkit/camera_look.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "packages/touchinput/touch_input.h"

namespace dm {

namespace {
// A kick's degrees per unit of amount and second of frame time.
constexpr float kRecoilDegrees = 20.0f;
}  // namespace

void CameraLook::dorecoil(float amount) { rotationX += amount * clock().deltaTime() * kRecoilDegrees; }

void CameraLook::setPitch(float degrees) {
  rotationX = degrees;
  apply();
}

void CameraLook::onStart() { apply(); }

void CameraLook::onFrame() {
  // The look control is already in degrees for this frame; a paused game does not turn.
  if (clock().frameTime > 0.0f) rotationX += TouchInput::of(world()).rawAxis("LookY") * sensitivity;
  apply();
}

void CameraLook::apply() {
  // Bad clamps (set the wrong way round) still give one sound range.
  const float lo = std::min(minimumX, maximumX), hi = std::max(minimumX, maximumX);
  rotationX = std::clamp(rotationX, lo, hi);
  object().setLocalEulerAngles({rotationX, 0.0f, 0.0f});
}

void CameraLook::reflect(TypeBuilder<CameraLook>& t) {
  t.field("sensitivity", &CameraLook::sensitivity);
  t.field("minimumX", &CameraLook::minimumX);
  t.field("maximumX", &CameraLook::maximumX);
  t.field("rotationX", &CameraLook::rotationX);
  t.message("dorecoil", &CameraLook::dorecoil);
  t.op("dorecoil", &CameraLook::dorecoil);
}

}  // namespace dm
