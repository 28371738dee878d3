/*
 * Steps small scenes frame by frame and checks two ambient components: one that wavers a light's
 * intensity and one that turns an object. The two treat time in opposite ways. The flicker follows
 * game time, so it freezes while time is held, whereas the rotation adds a fixed step each frame
 * and ignores both frame length and holds.
 */
#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "ambient/coin_rotation.h"
#include "ambient/light_flicker.h"
#include "engine/media/camera.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

// --- Lightflicker ------------------------------------------------------------------------------

struct Lamp {
  // Both references point into components owned by the scene's object, so a Lamp must not outlive
  // the SceneTest it was made in.
  Light& light;
  Lightflicker& flicker;
};

Lamp makeLamp(SceneTest& s, const std::string& name, float lo = 0.5f, float hi = 2.5f) {
  SceneObject& o = s.make(name);
  auto& light = o.add<Light>();
  light.kind = LightKind::Point;
  auto& flicker = o.add<Lightflicker>();
  flicker.minFlickerIntensity = lo;
  flicker.maxFlickerIntensity = hi;
  return {light, flicker};
}

TEST(Lightflicker, TwoLampsStartedTogetherWaverOutOfStepAndWithinTheirRange) {
  SceneTest s;
  Lamp a = makeLamp(s, "LampA");
  Lamp b = makeLamp(s, "LampB", 0.2f, 1.8f);
  s.frames(1);
  EXPECT_NE(a.flicker.offset(), b.flicker.offset());
  for (const Lamp* l : {&a, &b}) {
    EXPECT_GE(l->flicker.offset(), 0.0f);
    EXPECT_LE(l->flicker.offset(), 6.0f);
  }

  // Counts the frames in which the two lamps clearly differ. Different offsets alone wouldn't
  // prove that the visible brightness is out of step.
  int apart = 0;
  // The lows start above and the highs below any value in either range, so the first frame
  // replaces them all.
  float lowA = 10.0f, highA = -10.0f, lowB = 10.0f, highB = -10.0f, biggestStep = 0.0f;
  float last = a.light.intensity;
  const int frames = 60 * 60;  // a minute of play
  for (int i = 0; i < frames; ++i) {
    s.frames(1);
    lowA = std::min(lowA, a.light.intensity);
    highA = std::max(highA, a.light.intensity);
    lowB = std::min(lowB, b.light.intensity);
    highB = std::max(highB, b.light.intensity);
    biggestStep = std::max(biggestStep, std::abs(a.light.intensity - last));
    last = a.light.intensity;
    // B's range is 0.2..1.8; map it onto A's so only the noise itself is compared.
    const float bOnA = 0.5f + (b.light.intensity - 0.2f) / 1.6f * 2.0f;
    // For example, B at 1.0 is halfway through its range and maps to 0.5 + 0.8 / 1.6 * 2.0 = 1.5,
    // the middle of A's. Differences up to 0.05 count as being in step.
    if (std::abs(a.light.intensity - bOnA) > 0.05f) ++apart;
  }
  // At least three quarters of the 3600 frames, so more than 2700. Two independent wavers still
  // cross now and then, which is why not every frame has to differ.
  EXPECT_GT(apart, frames * 3 / 4);
  EXPECT_GE(lowA, 0.5f);
  EXPECT_LE(highA, 2.5f);
  EXPECT_GE(lowB, 0.2f);
  EXPECT_LE(highB, 1.8f);
  // It wavers over much of its range, smoothly: no jump between one frame and the next.
  EXPECT_GT(highA - lowA, 0.8f);
  // A tenth of A's range of 2.0, so a jump to a fresh random value each frame would soon exceed
  // it.
  EXPECT_LT(biggestStep, 0.2f);
}

TEST(Lightflicker, StandsStillWhileGameTimeIsHeld) {
  SceneTest s;
  Lamp a = makeLamp(s, "Lamp");
  s.seconds(1.3);
  const float before = a.light.intensity;
  s.world().time().hold("pause");
  s.seconds(2.0);
  // Exact equality is meant: two seconds of frames still run during the hold, and none of them may
  // move the intensity at all.
  EXPECT_EQ(a.light.intensity, before);
  s.world().time().release("pause");
  s.seconds(0.5);
  EXPECT_NE(a.light.intensity, before);
}

TEST(Lightflicker, AnObjectWithoutALightIsNamedOnceAndLeftAlone) {
  SceneTest s;
  s.make("DarkLamp").add<Lightflicker>();
  s.frames(10);
  EXPECT_EQ(s.world().log().count("\"DarkLamp\" carries no Light"), 1u);
}

// --- CoinRotation -------------------------------------------------------------------------------

// The object's heading about the vertical, degrees in [0, 360).
float heading(const SceneObject& o) {
  // Facing -Z reads as 0 and facing -X as 90. atan2 gives -180 to 180, so adding 360 before the
  // remainder turns -90 into 270 and leaves 90 as it is.
  const glm::vec3 f = o.forward();
  const float deg = glm::degrees(std::atan2(-f.x, -f.z));
  return std::fmod(deg + 360.0f, 360.0f);
}

TEST(CoinRotation, TurnsByItsStepEveryFrameWhateverTheFrameTimeOrTimeScale) {
  struct Case {
    float rotation;
    float frameTime;
    bool held;
  };
  const Case cases[] = {
      {2.0f, 1.0f / 60.0f, false}, {2.0f, 1.0f / 10.0f, false}, {2.0f, 1.0f / 60.0f, true},
      {-3.0f, 1.0f / 30.0f, false}, {0.0f, 1.0f / 60.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << ", frame " << c.frameTime << ", held " << c.held);
    SceneTest s{c.frameTime};
    SceneObject& pickup = s.make("Pickup");
    pickup.setPosition({1.0f, 0.5f, -2.0f});
    pickup.add<CoinRotation>().rotation = c.rotation;
    if (c.held) s.world().time().hold("pause");
    const int frames = 40;
    s.frames(frames);
    // Adding 720 keeps the sum positive for the backwards case: -3 * 40 = -120 becomes 600 and
    // then 240. The cases with a step of 2 all give 80, whether the frame is short, long or held.
    const float expected = std::fmod(c.rotation * frames + 720.0f, 360.0f);
    EXPECT_NEAR(heading(pickup), expected, 1e-2f);
    const glm::vec3 up = pickup.up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);  // about the vertical only
    EXPECT_EQ(pickup.position(), glm::vec3(1.0f, 0.5f, -2.0f));
  }
}

TEST(CoinRotation, TenMinutesOfTurnsStayAPureRotation) {
  SceneTest s;
  SceneObject& pickup = s.make("Pickup");
  pickup.add<CoinRotation>().rotation = 7.0f;
  s.frames(36000);  // ten minutes at 60 frames a second
  // Thousands of small turns multiplied together can let rounding pull the quaternion away from
  // unit length, which would distort the object as well as turn it.
  EXPECT_NEAR(glm::length(pickup.rotation()), 1.0f, 1e-5f);
  EXPECT_NEAR(heading(pickup), std::fmod(7.0f * 36000.0f, 360.0f), 0.05f);
}

}  // namespace
}  // namespace dm::test
