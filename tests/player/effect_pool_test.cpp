// Reused shot effects: a copy hides when its moment is over and the next shot shows it again;
// one removed with what it was stuck to is replaced by a fresh copy.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "player/effect_pool.h"
#include "tests/support/scene_test.h"

namespace dm::test {
namespace {

TEST(EffectPool, ACopyIsShownAgainOnceItsMomentIsOverAndReplacedWhenItsHolderGoes) {
  SceneTest t;
  World& w = t.world();
  // Counts the copies built from the template, so a reused copy leaves it unchanged.
  int made = 0;
  w.templates().define("Spark", [&made](World& world) -> SceneObject& {
    ++made;
    SceneObject& o = world.create("Spark");
    o.add<EffectLife>().life = 0.1f;
    return o;
  });
  EffectPool& pool = EffectPool::of(w);
  SceneObject& wall = t.make("Wall");
  SceneObject* first = pool.take("Spark", {1, 2, 3}, {1, 0, 0, 0}, &wall);
  SceneObject* second = pool.take("Spark", {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_NE(first, second) << "both still showing";
  // Twice the life of 0.1 s, so both copies have hidden themselves by now.
  t.seconds(0.2);
  EXPECT_FALSE(first->activeSelf());
  SceneObject* again = pool.take("Spark", {4, 5, 6}, {1, 0, 0, 0});
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeSelf());
  // This copy was last on the wall. It must come loose, or it would still be tied to its old
  // holder.
  EXPECT_EQ(again->parent(), nullptr);
  EXPECT_EQ(again->position(), glm::vec3(4, 5, 6));
  EXPECT_EQ(made, 2);

  pool.take("Spark", {0, 0, 0}, {1, 0, 0, 0}, &wall);  // the second copy, now on the wall
  w.remove(wall);
  // Removing the wall takes the second copy with it, which leaves the pool one live copy, the
  // first.
  t.frames(1);
  t.seconds(0.2);
  // The first copy has hidden again and serves this take, so the next one finds none free and must
  // build the third.
  pool.take("Spark", {0, 0, 0}, {1, 0, 0, 0});
  SceneObject* fresh = pool.take("Spark", {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(made, 3) << "the copy that went with the wall is made anew";
}

TEST(EffectPool, ATemplateThatAllowsOnlySoManyGivesUpItsOldest) {
  SceneTest t;
  World& w = t.world();
  w.templates().define("Case", [](World& world) -> SceneObject& {
    SceneObject& o = world.create("Case");
    auto& life = o.add<EffectLife>();
    life.life = 5.0f;
    // With a life of 5 s no copy hides during the test, so the third take can only get one that is
    // still showing.
    life.most = 2;
    return o;
  });
  EffectPool& pool = EffectPool::of(w);
  SceneObject* first = pool.take("Case", {0, 0, 0}, {1, 0, 0, 0});
  SceneObject* second = pool.take("Case", {0, 0, 0}, {1, 0, 0, 0});
  SceneObject* third = pool.take("Case", {7, 0, 0}, {1, 0, 0, 0});
  SceneObject* fourth = pool.take("Case", {8, 0, 0}, {1, 0, 0, 0});
  EXPECT_NE(first, second);
  EXPECT_EQ(third, first) << "the oldest makes way";
  // The third take made the first copy the newest, which leaves the second as the oldest.
  EXPECT_EQ(fourth, second);
  EXPECT_EQ(third->position(), glm::vec3(7, 0, 0));
  EXPECT_EQ(w.findAny("Case3"), nullptr) << "no third copy made";
}

// Copies asked for ahead of need are made hidden, one a frame, and the next takes use them;
// what is given back leaves the copies made for reuse.
TEST(EffectPool, CopiesAskedForAheadAreMadeOneAFrameAndTaken) {
  SceneTest t;
  World& w = t.world();
  int made = 0;
  w.templates().define("Points", [&made](World& world) -> SceneObject& {
    ++made;
    SceneObject& o = world.create("Points");
    o.add<EffectLife>().life = 0.5f;
    return o;
  });
  EffectPool& pool = EffectPool::of(w);
  pool.keepReady("Points", 2);
  pool.keepReady("Points", 1);
  t.frames(1);
  EXPECT_EQ(made, 1) << "one a frame";
  t.frames(3);
  EXPECT_EQ(made, 3);
  SceneObject* a = pool.take("Points", {1, 0, 0}, {1, 0, 0, 0});
  SceneObject* b = pool.take("Points", {2, 0, 0}, {1, 0, 0, 0});
  SceneObject* c = pool.take("Points", {3, 0, 0}, {1, 0, 0, 0});
  EXPECT_EQ(made, 3) << "the takes found them ready";
  for (SceneObject* o : {a, b, c}) EXPECT_TRUE(o && o->activeSelf());
  pool.keepReady("Points", -3);
  pool.keepReady("Points", -3);  // more given back than asked: nothing goes below none
  pool.keepReady("Points", 4);
  t.frames(2);
  EXPECT_EQ(made, 4) << "three showing count toward the four asked for";
  pool.keepReady("Nothing", 1);
  t.frames(3);
  EXPECT_EQ(w.log().count("no template named \"Nothing\""), 1u) << "an unknown one is told once, not every frame";
}

}  // namespace
}  // namespace dm::test
