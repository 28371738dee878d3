// The particles a window draws: the ring that gives up its oldest when bursts pile up, what a
// system's look settings do to a particle over its life, and how its settings move it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/effects.h"
#include "tests/support/scene_test.h"

namespace dm {
namespace {

using test::SceneTest;

ParticleSystem& system(SceneTest& t, const char* name, const glm::vec4& colour) {
  auto& p = t.make(name).add<ParticleSystem>();
  p.playOnStart = false;
  p.lifetime = 10.0f;
  p.color = colour;
  return p;
}

int countColoured(const ParticlePool& pool, const glm::vec4& colour) {
  return static_cast<int>(std::count_if(pool.slots().begin(), pool.slots().end(), [&](const Particle& p) {
    return p.alive() && p.color == colour;
  }));
}

TEST(ParticlePool, AFullRingGivesUpItsOldestOneForOne) {
  SceneTest t;
  const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
  ParticlePool pool(8);
  pool.burst(system(t, "Old", red), 6);
  pool.update(0.1f);
  pool.burst(system(t, "New", blue), 4);
  EXPECT_EQ(pool.slots().size(), 8u);
  EXPECT_EQ(countColoured(pool, blue), 4);
  EXPECT_EQ(countColoured(pool, red), 4) << "the two oldest reds give way, no more";
  // The reds left are the younger ones: older by the one update only, not the first two thrown.
  for (const Particle& p : pool.slots())
    if (p.color == red) {
      EXPECT_FLOAT_EQ(p.age, 0.1f);
    }
  // A burst bigger than the ring keeps the ring's worth of it.
  pool.burst(system(t, "Huge", green), 20);
  EXPECT_EQ(pool.slots().size(), 8u);
  EXPECT_EQ(countColoured(pool, green), 8);
}

TEST(ParticlePool, ParticlesFlyOnAfterTheirSystemIsGoneToTheEndOfTheirOwnLife) {
  SceneTest t;
  ParticlePool pool(16);
  ParticleSystem& s = system(t, "Spark", {1, 1, 1, 1});
  s.lifetime = 0.5f;
  pool.burst(s, 5);
  t.world().remove(s.object());
  t.frames(1);
  pool.update(0.3f);
  EXPECT_EQ(pool.aliveCount(), 5u);
  pool.update(0.3f);
  EXPECT_EQ(pool.aliveCount(), 0u);
}

TEST(ParticlePool, SizeAndColourRunFromStartToEndAndFadeOut) {
  SceneTest t;
  struct Case {
    const char* name;
    float endSize;       // below 0: the start size throughout
    glm::vec4 endColor;  // alpha below 0: the start colour throughout
    float halfSize;      // expected half-way through its life
    glm::vec4 halfColour;
  };
  const Case cases[] = {
      {"Unchanged", -1.0f, glm::vec4(-1.0f), 0.2f, {1.0f, 0.5f, 0.0f, 0.5f}},
      {"Growing", 1.0f, {0.0f, 0.5f, 1.0f, 1.0f}, 0.6f, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Shrinking", 0.0f, glm::vec4(-1.0f), 0.1f, {1.0f, 0.5f, 0.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    ParticlePool pool(4);
    ParticleSystem& s = system(t, c.name, {1.0f, 0.5f, 0.0f, 1.0f});
    s.lifetime = 2.0f;
    s.startSize = 0.2f;
    s.endSize = c.endSize;
    s.endColor = c.endColor;
    pool.burst(s, 1);
    pool.update(1.0f);
    const Particle& p = pool.slots()[0];
    EXPECT_NEAR(p.sizeNow(), c.halfSize, 1e-5f) << c.name;
    const glm::vec4 got = p.colorNow();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.halfColour[i], 1e-5f) << c.name << " channel " << i;
  }
}

TEST(ParticlePool, GravityPullsOrLiftsAndDragSlows) {
  SceneTest t;
  struct Case {
    const char* name;
    float speed, gravity, drag;
    float wantVy;  // after a second, for a particle thrown at rest
  };
  const Case cases[] = {
      {"Falling", 0.0f, 9.0f, 0.0f, -9.0f},
      {"Rising", 0.0f, -2.0f, 0.0f, 2.0f},
  };
  for (const Case& c : cases) {
    ParticlePool pool(4);
    ParticleSystem& s = system(t, c.name, {1, 1, 1, 1});
    s.startSpeed = c.speed;
    s.gravity = c.gravity;
    s.drag = c.drag;
    pool.burst(s, 1);
    for (int i = 0; i < 60; ++i) pool.update(1.0f / 60.0f);
    const Particle& p = pool.slots()[0];
    EXPECT_NEAR(p.velocity.y, c.wantVy, 1e-3f) << c.name;
    EXPECT_EQ(p.position.y > 0.0f, c.wantVy > 0.0f) << c.name;
  }
  // The same throw with and without drag (each pool's random directions are alike): the
  // dragged one flies slower and less far.
  const Particle* thrown[2] = {};
  ParticlePool pools[2] = {ParticlePool(4), ParticlePool(4)};
  for (int i = 0; i < 2; ++i) {
    ParticleSystem& s = system(t, i == 0 ? "Free" : "Dragged", {1, 1, 1, 1});
    s.startSpeed = 4.0f;
    s.gravity = 0.0f;
    s.drag = i == 0 ? 0.0f : 3.0f;
    pools[i].burst(s, 1);
    for (int k = 0; k < 30; ++k) pools[i].update(1.0f / 60.0f);
    thrown[i] = &pools[i].slots()[0];
  }
  EXPECT_LT(glm::length(thrown[1]->velocity), glm::length(thrown[0]->velocity) * 0.5f);
  EXPECT_LT(glm::length(thrown[1]->position), glm::length(thrown[0]->position));
  EXPECT_GT(glm::length(thrown[1]->position), 0.0f);
}

}  // namespace
}  // namespace dm
