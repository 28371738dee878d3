// Finding components by type: per-type lists in creation order that stay right while
// components come and go in the middle of a frame, lookups by a base class, and by name.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// A base class with no type of its own, two kinds of it, an interface one kind also has, and
// a kind that is neither.
struct Shape : Component {};
struct Hittable {
  virtual ~Hittable() = default;
  virtual void hit() {}
};
struct Box : Shape, Hittable {
  DM_COMPONENT(Box)
};
struct Ball : Shape {
  DM_COMPONENT(Ball)
};
struct Crate : Box {  // a kind of box with a type of its own
  DM_COMPONENT(Crate)
};
struct Plain : Component {
  DM_COMPONENT(Plain)
};

template <class T>
std::vector<std::string> names(const World& w, bool includeInactive = false) {
  std::vector<T*> found;
  w.findComponents<T>(found, includeInactive);
  std::vector<std::string> out;
  for (T* c : found) out.push_back(dynamic_cast<Component*>(c)->object().name());
  return out;
}

// Runs `act` from an every-frame hook (so in the middle of the frame's iteration over
// components) and records what the lookups see right after it.
struct Driver : Component {
  DM_COMPONENT(Driver)
 public:
  std::function<void(World&)> act;
  std::vector<std::string> active, all;
  void onFrame() override {
    if (!act) return;
    act(world());
    act = nullptr;
    active = names<Shape>(world());
    all = names<Shape>(world(), true);
  }
};

// Records what a lookup sees from inside its own removed moment.
struct Witness : Ball {
  DM_COMPONENT(Witness)
 public:
  std::vector<std::string>* seen = nullptr;
  void onRemove() override {
    *seen = names<Shape>(world(), true);
    if (world().findComponentByType("Witness", true)) seen->push_back("itself by name");
  }
};

}  // namespace

// An object's own components, asked for by kind: the answer for each class of component is
// remembered, so the same questions put again, and to objects holding the kinds in another
// order, must come out the same.
TEST(ComponentLookups, AnObjectTellsItsComponentsApartByKindAsOftenAsItIsAsked) {
  SceneTest t;
  SceneObject& one = t.make("one");
  Plain& plain = one.add<Plain>();
  Ball& ball = one.add<Ball>();
  Crate& crate = one.add<Crate>();
  SceneObject& two = t.make("two");
  Crate& crate2 = two.add<Crate>();
  Ball& ball2 = two.add<Ball>();
  SceneObject& bare = t.make("bare");
  bare.add<Plain>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(one.get<Shape>(), &ball);
    EXPECT_EQ(one.get<Box>(), &crate);
    EXPECT_EQ(one.get<Crate>(), &crate);
    EXPECT_EQ(one.get<Hittable>(), static_cast<Hittable*>(&crate));
    EXPECT_EQ(one.get<Plain>(), &plain);
    EXPECT_EQ(two.get<Shape>(), &crate2);
    EXPECT_EQ(two.get<Ball>(), &ball2);
    EXPECT_EQ(two.get<Plain>(), nullptr);
    EXPECT_EQ(bare.get<Shape>(), nullptr);
    EXPECT_EQ(bare.get<Hittable>(), nullptr);
    std::vector<Shape*> shapes;
    one.getAll(shapes);
    two.getAll(shapes);
    EXPECT_THAT(shapes, ElementsAre(&ball, &crate, &crate2, &ball2));
  }
}

TEST(ComponentLookups, KindsOfABaseClassComeInCreationOrderAcrossTheirTypes) {
  SceneTest t;
  World& w = t.world();
  t.make("a").add<Box>();
  t.make("p").add<Plain>();
  t.make("b").add<Ball>();
  t.make("c").add<Crate>();
  t.make("d").add<Box>();
  EXPECT_THAT(names<Shape>(w), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(names<Box>(w), ElementsAre("a", "c", "d"));  // a crate is a box
  EXPECT_THAT(names<Crate>(w), ElementsAre("c"));
  EXPECT_THAT(names<Hittable>(w), ElementsAre("a", "c", "d"));  // not a component class
  EXPECT_THAT(names<Component>(w), ElementsAre("a", "p", "b", "c", "d"));

  // A type first seen after the base class was looked up is learnt when it arrives.
  struct Late : Shape {
    DM_COMPONENT(Late)
  };
  t.make("e").add<Late>();
  EXPECT_THAT(names<Shape>(w), ElementsAre("a", "b", "c", "d", "e"));

  // The first active one, skipping what is inactive or disabled.
  EXPECT_EQ(&w.findComponent<Shape>()->object(), w.find("a"));
  w.find("a")->setActive(false);
  w.find("b")->get<Ball>()->setEnabled(false);
  EXPECT_EQ(&w.findComponent<Shape>()->object(), w.find("c"));
  EXPECT_EQ(&w.findComponent<Shape>(true)->object(), w.findAny("a"));
  EXPECT_EQ(w.findComponent<Hittable>(), w.find("c")->get<Crate>());
  EXPECT_THAT(names<Shape>(w, true), ElementsAre("a", "b", "c", "d", "e"));

  // By name: the exact type only.
  EXPECT_EQ(w.findComponentByType("Box"), w.find("d")->get<Box>());
  EXPECT_EQ(w.findComponentByType("Box", true), w.findAny("a")->get<Box>());
  EXPECT_EQ(w.findComponentByType("Shape", true), nullptr);
  EXPECT_EQ(w.findComponentByType("Nothing", true), nullptr);
  std::vector<Component*> boxes;
  w.findComponentsByType("Box", boxes, true);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST(ComponentLookups, ATypeWhoseComponentsAllWentIsStillFoundWhenOneReturns) {
  SceneTest t;
  World& w = t.world();
  t.make("box").add<Box>();
  SceneObject& first = t.make("ball");
  first.add<Ball>();
  w.remove(first);
  t.frames(1);
  // The base class is looked up for the first time while no ball exists to be asked.
  EXPECT_THAT(names<Shape>(w), ElementsAre("box"));
  t.make("ball again").add<Ball>();
  EXPECT_THAT(names<Shape>(w), ElementsAre("box", "ball again"));
  EXPECT_EQ(w.findComponentByType("Ball"), w.find("ball again")->get<Ball>());
}

TEST(ComponentLookups, ListsFollowComponentsThatComeAndGoInTheMiddleOfAFrame) {
  // Scene: a (Box), b (Ball), c (Crate under the object "holder"); the driver acts in its
  // every-frame hook.
  struct Case {
    const char* what;
    std::function<void(World&)> act;
    std::vector<std::string> activeMidFrame, allMidFrame, activeAfter;
  };
  const std::vector<Case> cases{
      {"a ball added", [](World& w) { w.create("n").add<Ball>(); },
       {"a", "b", "c", "n"}, {"a", "b", "c", "n"}, {"a", "b", "c", "n"}},
      {"a box added to an inactive object",
       [](World& w) {
         SceneObject& n = w.create("n");
         n.setActive(false);
         n.add<Box>();
       },
       {"a", "b", "c"}, {"a", "b", "c", "n"}, {"a", "b", "c"}},
      {"a box added in a build batch", [](World& w) {
         World::Batch batch(w);
         w.create("n").add<Box>();
       },
       {"a", "b", "c", "n"}, {"a", "b", "c", "n"}, {"a", "b", "c", "n"}},
      {"a component removed (at the frame's end)", [](World& w) { w.remove(*w.find("b")->get<Ball>()); },
       {"a", "b", "c"}, {"a", "b", "c"}, {"a", "c"}},
      {"an object removed (at the frame's end)", [](World& w) { w.remove(*w.find("a")); },
       {"a", "b", "c"}, {"a", "b", "c"}, {"b", "c"}},
      {"a parent removed", [](World& w) { w.remove(*w.find("holder")); },
       {"a", "b", "c"}, {"a", "b", "c"}, {"a", "b"}},
      {"removed, then one of its type added",
       [](World& w) {
         w.remove(*w.find("a")->get<Box>());
         w.create("n").add<Box>();
       },
       {"a", "b", "c", "n"}, {"a", "b", "c", "n"}, {"b", "c", "n"}},
      {"a component disabled", [](World& w) { w.find("b")->get<Ball>()->setEnabled(false); },
       {"a", "c"}, {"a", "b", "c"}, {"a", "c"}},
      {"a parent deactivated", [](World& w) { w.find("holder")->setActive(false); },
       {"a", "b"}, {"a", "b", "c"}, {"a", "b"}},
      {"the same box removed twice", [](World& w) {
         Box& box = *w.find("a")->get<Box>();
         w.remove(box);
         w.remove(box);
         w.remove(*w.find("a"));
       },
       {"a", "b", "c"}, {"a", "b", "c"}, {"b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneTest t;
    World& w = t.world();
    t.make("a").add<Box>();
    t.make("b").add<Ball>();
    SceneObject& holder = t.make("holder");
    t.make("c", &holder).add<Crate>();
    auto& driver = t.make("driver").add<Driver>();
    names<Shape>(w);  // looked up before the frame, so the lists already serve Shape
    driver.act = c.act;
    t.frames(1);
    EXPECT_THAT(driver.active, ElementsAreArray(c.activeMidFrame));
    EXPECT_THAT(driver.all, ElementsAreArray(c.allMidFrame));
    EXPECT_THAT(names<Shape>(w), ElementsAreArray(c.activeAfter));
    t.frames(1);
    EXPECT_THAT(names<Shape>(w), ElementsAreArray(c.activeAfter));
  }
}

TEST(ComponentLookups, ComponentsOnTheirWayOutAreNeverFound) {
  SceneTest t;
  World& w = t.world();
  std::vector<std::string> seen{"not called"};
  t.make("box").add<Box>();
  SceneObject& doomed = t.make("doomed");
  doomed.add<Witness>().seen = &seen;
  t.make("doomed child", &doomed).add<Ball>();
  w.remove(doomed);
  t.frames(1);
  // From its own removed moment the witness no longer finds itself (nor by name); the child
  // further down the subtree has not been reached yet.
  EXPECT_THAT(seen, ElementsAre("box", "doomed child"));
  EXPECT_THAT(names<Shape>(w, true), ElementsAre("box"));

  // A component removed alone: the same from its removed moment.
  auto& alone = t.make("alone").add<Witness>();
  alone.seen = &seen;
  w.remove(alone);
  t.frames(1);
  EXPECT_THAT(seen, ElementsAre("box"));
  EXPECT_EQ(w.findComponentByType("Witness", true), nullptr);
  EXPECT_THAT(names<Component>(w, true), ElementsAre("box"));
}

TEST(ComponentLookups, ASceneChangeLeavesOnlyTheNewSceneAndWhatWasKept) {
  SceneTest t;
  World& w = t.world();
  w.scenes().add("yard", [](World& world) {
    world.create("yard box").add<Box>();
    // The new scene's builder never sees the old scene's components.
    if (world.findComponent<Ball>(true)) world.create("saw the old ball").add<Plain>();
  });
  t.make("old box").add<Box>();
  t.make("old ball").add<Ball>();
  SceneObject& kept = t.make("kept");
  kept.add<Crate>();
  kept.keepAcrossScenes();
  ASSERT_TRUE(w.loadSceneNow("yard"));
  EXPECT_THAT(names<Shape>(w, true), ElementsAre("kept", "yard box"));
  EXPECT_THAT(names<Plain>(w, true), IsEmpty());
}

TEST(ComponentLookups, WhatIsAddedToAnObjectOnItsWayOutGoesWithIt) {
  struct Mourner : Component {
    DM_COMPONENT(Mourner)
   public:
    void onRemove() override {  // too late: the object is going
      object().add<Ball>();
      world().create("wreath", &object()).add<Box>();
    }
  };
  SceneTest t;
  World& w = t.world();
  SceneObject& doomed = t.make("doomed");
  doomed.add<Mourner>();
  w.remove(doomed);
  t.frames(1);
  EXPECT_EQ(w.findComponent<Ball>(true), nullptr);
  EXPECT_EQ(w.findComponent<Shape>(true), nullptr);
  EXPECT_EQ(w.findAny("wreath"), nullptr);
  EXPECT_EQ(w.log().count("Ball added to \"doomed\" while it is being removed"), 1u);
  EXPECT_EQ(w.log().count("\"wreath\" created under \"doomed\" while it is being removed"), 1u);
  t.frames(1);
}

namespace {

// Notes its name in a shared list every frame, and counts itself out when its memory goes.
struct Ticker : Ball {
  DM_COMPONENT(Ticker)
 public:
  std::vector<std::string>* ticks = nullptr;
  int* freed = nullptr;
  ~Ticker() override {
    if (freed) ++*freed;
  }
  void onFrame() override { ticks->push_back(object().name()); }
};

}  // namespace

TEST(ComponentLookups, LongRunsOfComingAndGoingKeepCreationOrder) {
  // Crowds leave a few at a time, in bursts, and newcomers arrive among them: every lookup,
  // the frame hooks and the object lookups still follow creation order, and nothing that left
  // is ever reached again, however the lists' gaps are closed behind the scenes.
  SceneTest t;
  World& w = t.world();
  std::vector<std::string> ticks;
  int freed = 0;
  std::vector<std::string> alive;  // the model: names in creation order
  int made = 0;
  auto spawn = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "t" + std::to_string(made++);
      SceneObject& root = t.make(name);
      auto& ticker = root.add<Ticker>();
      ticker.ticks = &ticks;
      ticker.freed = &freed;
      if (made % 3 == 0) t.make(name + " limb", &root).add<Box>();  // a subtree goes whole
      alive.push_back(name);
    }
  };
  spawn(120);
  std::vector<ObjectRef> gone;
  for (int frame = 0; frame < 40; ++frame) {
    // A burst every tenth frame, otherwise one or two; newcomers every other frame.
    const std::size_t leaving = frame % 10 == 0 ? 25 : 1 + frame % 2;
    for (std::size_t k = 0; k < leaving && !alive.empty(); ++k) {
      const std::size_t at = (static_cast<std::size_t>(frame) * 7 + k * 13) % alive.size();
      SceneObject* o = w.find(alive[at]);
      ASSERT_NE(o, nullptr) << alive[at];
      gone.emplace_back(o);
      w.remove(*o);
      alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (frame % 2 == 0) spawn(3);
    ticks.clear();
    t.frames(1);
    // This frame's hooks ran before the removals at its end: check the next frame's.
    ticks.clear();
    t.frames(1);
    ASSERT_EQ(ticks, alive) << "frame " << frame;
    ASSERT_EQ(names<Ticker>(w), alive);
    for (const ObjectRef& ref : gone) ASSERT_FALSE(ref) << "a removed object is still reachable";
  }
  // Shapes through the base class: tickers and limbs merged by creation order.
  std::vector<std::string> shapes = names<Shape>(w);
  std::vector<std::string> tickerOnly;
  for (const std::string& s : shapes)
    if (s.find(" limb") == std::string::npos) tickerOnly.push_back(s);
  EXPECT_EQ(tickerOnly, alive);
  EXPECT_EQ(w.objectCount(), shapes.size());  // every object left carries one shape

  // What left is freed in time, all of it by a scene change at the latest.
  const int departed = made - static_cast<int>(alive.size());
  t.frames(120);
  EXPECT_EQ(freed, departed);
  w.scenes().add("empty", [](World&) {});
  ASSERT_TRUE(w.loadSceneNow("empty"));
  EXPECT_EQ(freed, made);
}

TEST(ComponentLookups, WhatLeavesInAFrameIsFreedFromTheNextOnAndNeverReachedMeanwhile) {
  // A blast's dozen corpses leave in one frame: that frame pays for taking them down, their
  // memory goes a few objects a frame from the next on, and until it does no hook, lookup or
  // handle reaches them.
  SceneTest t;
  World& w = t.world();
  std::vector<std::string> ticks;
  int freed = 0;
  std::vector<ObjectRef> refs;
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = t.make("c" + std::to_string(i));
    auto& ticker = o.add<Ticker>();
    ticker.ticks = &ticks;
    ticker.freed = &freed;
    refs.emplace_back(&o);
  }
  t.frames(1);
  for (const ObjectRef& ref : refs) w.remove(*ref.get());
  t.frames(1);
  EXPECT_EQ(freed, 0) << "the frame they leave in frees none of them";
  for (const ObjectRef& ref : refs) EXPECT_FALSE(ref);
  ticks.clear();
  t.frames(1);
  EXPECT_THAT(ticks, IsEmpty());
  EXPECT_THAT(names<Ticker>(w, true), IsEmpty());
  EXPECT_EQ(w.findComponentByType("Ticker", true), nullptr);
  EXPECT_GT(freed, 0);
  EXPECT_LT(freed, 30) << "a few a frame, not all at once";
  t.frames(10);
  EXPECT_EQ(freed, 30);
  EXPECT_THAT(ticks, IsEmpty());
}
