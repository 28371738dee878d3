/*
 * Pins down the numeric conventions of the math helpers: stepping and blending, rounding, angles,
 * rotations, noise and damping. Most tests run a table of inputs with expected results, mixing
 * ordinary values with the edges: zero vectors, empty ranges, half turns, NaN and infinity. Angles
 * are in degrees, forward is -Z, up is +Y and right is +X. Rotations are mostly checked by turning
 * an axis or measuring an angle, because a quaternion and its negative describe the same rotation.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace dm::math {
namespace {

// Opposite of forward, which is -Z.
constexpr glm::vec3 kBack{0.0f, 0.0f, 1.0f};

void expectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, MoveTowardNeverOvershoots) {
  struct Case { float current, target, step, expect; };
  const Case cases[] = {
      {0, 10, 3, 3},   {0, 10, 20, 10}, {5, -5, 2, 3}, {1, 1, 5, 1},
      {0, 10, 10, 10}, {0, 10, -1, 0},  // a negative step does not push away
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(moveToward(c.current, c.target, c.step), c.expect)
        << c.current << " -> " << c.target << " by " << c.step;
  }
  // The target is 5 away, so a step of 2 covers two fifths of (3, 4, 0).
  expectVecNear(moveToward(glm::vec3(0), glm::vec3(3, 4, 0), 2.0f), {1.2f, 1.6f, 0.0f});
  // A step equal to the distance must land on the target exactly, hence the comparison without
  // tolerance.
  EXPECT_EQ(moveToward(glm::vec3(0), glm::vec3(3, 4, 0), 5.0f), glm::vec3(3, 4, 0));
  // Start and target coincide: the direction has no length, and dividing by it would give NaN.
  EXPECT_EQ(moveToward(glm::vec3(1), glm::vec3(1), 0.0f), glm::vec3(1));
}

TEST(Math, LerpAndInverseLerpClamp) {
  // The column t plays two parts: the blend factor for lerp and the value to locate for
  // inverseLerp. For {10, 0, 2.5}, lerp clamps the factor to 1 and gives 0, while inverseLerp
  // gives (2.5 - 10) / (0 - 10) = 0.75.
  struct Case { float a, b, t, lerped, inverse; };  // inverse = inverseLerp(a, b, t)
  const Case cases[] = {
      {0, 10, 0.5f, 5, 0.05f},  {0, 10, -1, 0, 0},     {0, 10, 2, 10, 0.2f},
      {0, 10, 5, 10, 0.5f}, {0, 10, 15, 10, 1},    {10, 0, 2.5f, 0, 0.75f},
      {3, 3, 3, 3, 0},  // an empty range maps everything to 0
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.lerped) << c.a << ".." << c.b << " at " << c.t;
    EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.t), c.inverse) << c.a << ".." << c.b << " of " << c.t;
  }
  EXPECT_EQ(lerp(glm::vec3(0), glm::vec3(2, 4, 6), 1.5f), glm::vec3(2, 4, 6));
  EXPECT_EQ(lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3));
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(Math, RoundHalfEven) {
  struct Case { double in, out; };
  // Ties go to the even neighbour: 2.5 to 2, but 3.5 to 4. The last value is so large that doubles
  // there have no fraction; adding 0.5 and rounding down would turn ...497 into ...498. The
  // expected -0.0 compares equal to 0.0, so the sign of zero is not checked.
  const Case cases[] = {
      {0.5, 0},   {1.5, 2},     {2.5, 2},     {-2.5, -2},      {59.5, 60},       {119.5, 120},
      {120.5, 120}, {3.5, 4},   {-0.5, -0.0}, {-1.5, -2},      {1.49999999, 1},  {2.50000001, 3},
      {-7.2, -7}, {-7.8, -8},   {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0},
  };
  for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
  // Needs its own check because NaN is not equal to itself.
  EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));

  struct IntCase { float in; int out; };
  // Values beyond the range of int stop at its limits and NaN becomes 0. A bare cast of these is
  // undefined in C++.
  const IntCase ints[] = {{2.5f, 2},  {3.5f, 4},         {-1.5f, -2},       {0.49f, 0},
                          {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::nanf(""), 0}};
  for (const IntCase& c : ints) EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
}

TEST(Math, AngleBetweenVectors) {
  struct Case { glm::vec3 a, b; float degrees; };
  // A zero vector has no direction and yields 0. In the last case the cosine differs from 1 by
  // about 5e-9, less than a float can show, so an arccosine of the dot product would return 0
  // instead of 0.0057.
  const Case cases[] = {
      {{1, 0, 0}, {2, 0, 0}, 0},        {{1, 0, 0}, {-3, 0, 0}, 180}, {{1, 0, 0}, {0, 0, 5}, 90},
      {{0, 0, 0}, {1, 0, 0}, 0},        {{1, 2, 3}, {0, 0, 0}, 0},    {{1, 1, 0}, {1, 0, 0}, 45},
      {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},  // small angles keep their digits
  };
  for (const Case& c : cases) EXPECT_NEAR(angle(c.a, c.b), c.degrees, 1e-5f);
}

TEST(Math, AngleBetweenRotations) {
  const glm::quat yaw90 = angleAxis(90.0f, kUp);
  EXPECT_NEAR(angle(glm::quat(1, 0, 0, 0), yaw90), 90.0f, 1e-3f);
  EXPECT_NEAR(angle(yaw90, -yaw90), 0.0f, 1e-3f);  // the same rotation
  // From -100 to 100 is 200 degrees one way round, so the angle is the 160 left the other way.
  EXPECT_NEAR(angle(angleAxis(-100.0f, kRight), angleAxis(100.0f, kRight)), 160.0f, 1e-3f);
}

TEST(Math, DeltaAngleTakesTheShortWay) {
  struct Case { float current, target, delta; };
  // The result lies above -180 and up to 180. An exact half turn comes out positive even for a
  // target of -180, and 190 is reached by going back 170.
  const Case cases[] = {{10, 30, 20},   {350, 10, 20}, {10, 350, -20},  {0, 180, 180},
                        {0, -180, 180}, {720, 0, 0},   {0, 190, -170}, {-90, 90, 180}};
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
  }
}

TEST(Math, LookRotationPointsForwardAndKeepsUpUp) {
  const glm::vec3 directions[] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {1, 1, -1}, {-2, -1, 0.5f}, {0, 0.3f, 4}};
  for (const glm::vec3& d : directions) {
    const glm::quat q = lookRotation(d);
    expectVecNear(q * kForward, glm::normalize(d));
    // The camera's right stays level and its up leans toward the world's up.
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);
    // Holds since none of these directions is vertical; straight up or down would leave the
    // camera's up level.
    EXPECT_GT((q * kUp).y, 0.0f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  const glm::quat identity = lookRotation(kForward);
  expectVecNear(identity * kUp, kUp);
  expectVecNear(identity * kRight, kRight);
  // A rolled up vector is honoured.
  expectVecNear(lookRotation(kForward, kRight) * kUp, kRight);
}

TEST(Math, LookRotationEdgeCases) {
  const glm::quat none = lookRotation(glm::vec3(0));
  // With no direction to look in, the result is the identity rotation.
  EXPECT_EQ(none, glm::quat(1, 0, 0, 0));
  // Straight up or down along `up`: still aims forward there, with no NaN.
  for (const glm::vec3& d : {glm::vec3(0, 1, 0), glm::vec3(0, -5, 0)}) {
    const glm::quat q = lookRotation(d);
    ASSERT_FALSE(std::isnan(q.w));
    expectVecNear(q * kForward, glm::normalize(d));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  // A zero up vector gives no usable roll, but the aim must still be right.
  expectVecNear(lookRotation(kRight, glm::vec3(0)) * kForward, kRight);
}

TEST(Math, EulerConvention) {
  // Positive yaw turns left, positive pitch looks up, positive roll tips up to the left.
  expectVecNear(fromEuler({0, 90, 0}) * kForward, -kRight);
  // A pitch of 30 lifts forward to sin 30 = 0.5, so 0.4 leaves a margin.
  EXPECT_GT((fromEuler({30, 0, 0}) * kForward).y, 0.4f);
  expectVecNear(fromEuler({0, 0, 90}) * kUp, -kRight);
  // Roll first, then pitch, then yaw.
  expectVecNear(fromEuler({90, 90, 0}) * kForward, kUp);
  // Roll takes up to -X, then yaw takes -X to +Z. With yaw first, up would stay put and the roll
  // would leave it at -X.
  expectVecNear(fromEuler({0, 90, 90}) * kUp, kBack);
}

TEST(Math, EulerRoundTrip) {
  // Stops short of 90 on both sides, because there yaw and roll can no longer be told apart and
  // could not be compared one by one.
  for (float pitch : {-89.0f, -60.0f, -30.0f, 0.0f, 30.0f, 60.0f, 89.0f}) {
    for (float yaw : {0.0f, 45.0f, 135.0f, 180.0f, 270.0f, 359.0f, -20.0f}) {
      for (float roll : {0.0f, 10.0f, 200.0f, 350.0f}) {
        const glm::vec3 e = toEuler(fromEuler({pitch, yaw, roll}));
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        // toEuler answers within 0 to 360, so a pitch of -30 returns as 330. deltaAngle treats the
        // two as equal where a plain difference would be 360.
        EXPECT_NEAR(deltaAngle(e.x, pitch), 0.0f, 1e-3f) << pitch << " " << yaw << " " << roll;
        EXPECT_NEAR(deltaAngle(e.y, yaw), 0.0f, 1e-3f) << pitch << " " << yaw << " " << roll;
        EXPECT_NEAR(deltaAngle(e.z, roll), 0.0f, 1e-3f) << pitch << " " << yaw << " " << roll;
      }
    }
  }
  // Straight up: yaw and roll merge, but the rotation survives the trip.
  const glm::quat up = fromEuler({90, 30, 20});
  // Compares the rotations, not the angles, since many yaw and roll pairs describe this same pose.
  EXPECT_NEAR(angle(fromEuler(toEuler(up)), up), 0.0f, 0.05f);
  // A hair below zero wraps to a hair below 360 or to 0, never to 360.
  const glm::vec3 tiny = toEuler(fromEuler({0, -1e-6f, 0}));
  EXPECT_LT(tiny.y, 360.0f);
}

TEST(Math, AngleAxis) {
  // The axis has length 7, so it has to be normalised before use.
  expectVecNear(angleAxis(90.0f, glm::vec3(0, 7, 0)) * kForward, -kRight);
  // A zero axis cannot be normalised; the result is no rotation.
  EXPECT_EQ(angleAxis(45.0f, glm::vec3(0)), glm::quat(1, 0, 0, 0));
}

TEST(Math, InterpolatedRotationsClampAndTakeTheShortWay) {
  const glm::quat a = fromEuler({0, 0, 0});
  const glm::quat b = fromEuler({0, 90, 0});
  for (auto interpolate : {&nlerp, &slerp}) {
    EXPECT_NEAR(angle(interpolate(a, b, 0.5f), fromEuler({0, 45, 0})), 0.0f, 0.05f);
    // The negated b is the same rotation with opposite signs. Without flipping one of the two, the
    // blend would go the long way round and miss 45.
    EXPECT_NEAR(angle(interpolate(a, -b, 0.5f), fromEuler({0, 45, 0})), 0.0f, 0.05f);
    // Factors outside 0 to 1 stop at the ends and do not turn past them.
    EXPECT_NEAR(angle(interpolate(a, b, -1.0f), a), 0.0f, 0.05f);
    EXPECT_NEAR(angle(interpolate(a, b, 2.0f), b), 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(interpolate(a, b, 0.3f)), 1.0f, 1e-5f);
  }
}

TEST(Math, PerlinStaysInRangeAndIsContinuous) {
  // Started at the wrong ends of the range so that the first sample replaces both.
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) {
      const float x = -40.0f + static_cast<float>(i) * 0.2737f;
      const float y = -40.0f + static_cast<float>(j) * 0.3191f;
      const float v = perlin(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      // A small step moves the noise a little (its slope is bounded).
      ASSERT_LT(std::fabs(perlin(x + 1e-3f, y) - v), 0.01f);
      // The bound allows a slope of 10, loose enough to leave room for float rounding in such a
      // small step.
      ASSERT_LT(std::fabs(perlin(x, y + 1e-3f) - v), 0.01f);
    }
  }
  EXPECT_LT(lo, 0.25f);  // it varies, not a constant
  EXPECT_GT(hi, 0.75f);
  EXPECT_FLOAT_EQ(perlin(3.0f, -7.0f), 0.5f);  // zero at every lattice point
  EXPECT_EQ(perlin(1.3f, 2.7f), perlin(1.3f, 2.7f));
  // Far from the origin floats are coarse: next to 1e7 they lie 1 apart, so the added 0.5 is lost.
  // Only the range is checked, not a value.
  const float far = perlin(1e7f + 0.5f, -3e6f + 0.25f);
  EXPECT_GE(far, 0.0f);
  EXPECT_LE(far, 1.0f);
  EXPECT_EQ(perlin(std::numeric_limits<float>::infinity(), 0.0f), 0.5f);
}

TEST(Math, SmoothDampSettlesWithoutOvershoot) {
  float value = 0.0f;
  // smoothDamp updates this through a reference, so the same variable must be passed every frame
  // for the motion to carry on.
  float velocity = 0.0f;
  float previous = value;
  // Three seconds at 60 frames a second, ten times the smoothing time of 0.3 s.
  for (int frame = 0; frame < 180; ++frame) {
    value = smoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 0.01f);
  EXPECT_NEAR(velocity, 0.0f, 0.1f);

  float fast = 100.0f;  // would fly past the target in one step
  // At speed 100, a step of 0.1 s could cover about 10 units with the target 1 away. The result
  // stops on the target and the speed is cleared, or the next step would carry on past it.
  EXPECT_EQ(smoothDamp(0.0f, 1.0f, fast, 0.3f, 0.1f), 1.0f);
  EXPECT_EQ(fast, 0.0f);

  float still = 2.0f;
  EXPECT_EQ(smoothDamp(4.0f, 1.0f, still, 0.3f, 0.0f), 4.0f);  // no time, no change
  EXPECT_EQ(still, 2.0f);
}

}  // namespace
}  // namespace dm::math
