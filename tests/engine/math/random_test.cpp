/*
 * Checks the seeded random generator: equal seeds give equal sequences, integer and float ranges
 * respect their bounds, and wide ranges and sphere directions spread evenly. Each test builds its
 * own generators from fixed seeds, so the draws repeat from run to run and the statistical
 * tolerances do not pass or fail by luck. Every draw advances the generator, so adding or
 * reordering calls changes the values that follow.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace dm {
namespace {

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(1234);
  Random b(1234);
  Random other(1235);
  std::vector<std::uint64_t> first;
  int differ = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t v = a.next();
    first.push_back(v);
    ASSERT_EQ(v, b.next());
    if (v != other.next()) ++differ;
  }
  EXPECT_GT(differ, 990);
  a.reseed(1234);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next(), first[static_cast<std::size_t>(i)]);
}

// Recorded once from this generator: a change here means every seeded run (bot, replays,
// determinism hashes) plays differently.
TEST(Random, GoldenValuesForAFixedSeed) {
  Random r(42);
  EXPECT_EQ(r.next(), 0x15780b2e0c2ec716ULL);
  EXPECT_EQ(r.next(), 0x6104d9866d113a7eULL);
  EXPECT_EQ(r.next(), 0xae17533239e499a1ULL);
  // A new generator here keeps these values independent of how many draws the checks above used
  // up.
  Random ints(7);
  const int expected[] = {70, 27, 83, 98, 99};
  for (int e : expected) EXPECT_EQ(ints.range(0, 100), e);
  Random floats(7);
  EXPECT_FLOAT_EQ(floats.range(-2.0f, 3.0f), 1.50288236f);
  EXPECT_FLOAT_EQ(floats.range(-2.0f, 3.0f), -0.606243968f);
}

struct IntCase {
  int min;
  int max;
};

class RandomIntRange : public testing::TestWithParam<IntCase> {};

TEST_P(RandomIntRange, StaysInHalfOpenRangeAndCoversSmallOnes) {
  const IntCase c = GetParam();
  Random r(99);
  // Widened first: INT_MAX - INT_MIN is 4294967295, which overflows an int.
  const long long span = static_cast<long long>(c.max) - c.min;
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.range(c.min, c.max);
    ASSERT_GE(v, c.min);
    ASSERT_LT(v, c.max);
    // Coverage is checked for small spans alone: at 64 values, 20000 draws give about 312 hits
    // apiece, so a missing value is not bad luck.
    if (span <= 64) seen.insert(v);
  }
  if (span <= 64) {
    EXPECT_EQ(static_cast<long long>(seen.size()), span);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomIntRange,
                         testing::Values(IntCase{0, 1}, IntCase{0, 2}, IntCase{1, 18},
                                         IntCase{-5, 5}, IntCase{-3, -1}, IntCase{0, 64},
                                         IntCase{INT_MIN, INT_MAX}, IntCase{INT_MIN, 0}));

TEST(Random, EmptyOrReversedIntRangeGivesMin) {
  Random r(5);
  EXPECT_EQ(r.range(3, 3), 3);
  EXPECT_EQ(r.range(7, 2), 7);
  EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, WideIntRangeHasNoModuloBias) {
  // A span of 3e9 over 32 bits: reducing by modulo would make the lowest 1.29e9 values twice
  // as likely (60% of draws instead of 43%).
  Random r(2024);
  const int min = INT_MIN;
  const long long span = 3000000000LL;
  // The sum is done in long long and lands on 852516352, which fits an int again.
  const int max = static_cast<int>(min + span);
  const long long lowCut = (1LL << 32) - span;
  int low = 0;
  const int draws = 200000;
  for (int i = 0; i < draws; ++i) {
    // Subtracting INT_MIN in int would overflow for draws of zero or more.
    if (static_cast<long long>(r.range(min, max)) - min < lowCut) ++low;
  }
  EXPECT_NEAR(static_cast<double>(low) / draws, static_cast<double>(lowCut) / span, 0.01);
}

TEST(Random, FloatRangesStayInsideAndSpreadEvenly) {
  Random r(11);
  double sum = 0.0;
  float lo = 1.0f, hi = 0.0f;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    const float w = r.range(-0.1f, 0.3f);
    ASSERT_GE(w, -0.1f);
    ASSERT_LE(w, 0.3f);
    // Reversed float bounds give a value between the two, where the integer overload returns its
    // first argument.
    const float reversed = r.range(5.0f, -5.0f);
    ASSERT_GE(reversed, -5.0f);
    ASSERT_LE(reversed, 5.0f);
  }
  EXPECT_NEAR(sum / draws, 0.5, 0.01);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SpherePointsHaveTheRightLength) {
  Random r(3);
  glm::dvec3 mean(0.0);
  int octants[8] = {};
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    const glm::vec3 in = r.insideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    const glm::vec3 on = r.onUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    mean += glm::dvec3(on);
    // The three signs form a bit index: x > 0, y <= 0, z > 0 gives 1 | 0 | 4 = 5.
    ++octants[(on.x > 0) | ((on.y > 0) << 1) | ((on.z > 0) << 2)];
  }
  mean /= static_cast<double>(draws);
  EXPECT_LT(glm::length(mean), 0.03);
  // Points gathered at two opposite spots would also average to zero, so each octant must hold
  // 2500 points, give or take 500.
  for (int n : octants) EXPECT_NEAR(n, draws / 8, draws / 40);
}

}  // namespace
}  // namespace dm
