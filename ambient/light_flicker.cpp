#include "ambient/light_flicker.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/camera.h"

namespace dm {

namespace {
// How far into the noise a lamp's own offset may reach: wide enough that two lamps rarely
// read neighbouring stretches of it.
constexpr float kOffsetSpan = 6.0f;
}  // namespace

void Lightflicker::onStart() {
  randomintensity = random().range(0.0f, kOffsetSpan);
  mylight = object().get<Light>();
  if (!mylight) {
    world().errorOnce("Lightflicker.mylight." + object().name(),
                      "Lightflicker: \"" + object().name() + "\" carries no Light; give the lamp one, or take the "
                      "flicker off it");
  }
}

void Lightflicker::onFrame() {
  Light* light = mylight.get();
  if (!light) return;
  const float wave = math::perlin(randomintensity, static_cast<float>(clock().gameTime));
  light->intensity = minFlickerIntensity + (maxFlickerIntensity - minFlickerIntensity) * std::clamp(wave, 0.0f, 1.0f);
}

}  // namespace dm
