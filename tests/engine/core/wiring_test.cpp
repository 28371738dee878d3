/*
 * Exercises the ways scene objects reach each other: messages by name, event listeners and
 * bindings, lookups through the hierarchy, and transforms inherited from a parent. Listener writes
 * each call it receives into a shared vector, so the tests can compare who was called, in which
 * order and with what argument. Messages and event bindings use separate name tables, both filled
 * in its reflect function. The lookup and transform tests build small parent chains and query them
 * directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;
using ::testing::ElementsAre;

namespace {

struct Listener : Component {
  DM_COMPONENT(Listener)
 public:
  std::vector<std::string>* out = nullptr;
  // Operations are what Event::bind looks up, messages are what send, broadcast and sendUpwards
  // look up. The registered text is what counts, not the method name: "doNormal" reaches DoNormal.
  static void reflect(TypeBuilder<Listener>& t) {
    t.op("Hear", &Listener::Hear).op("HearFloat", &Listener::HearFloat);
    t.message("Damage", &Listener::Damage).message("doNormal", &Listener::DoNormal);
  }
  void Hear() { out->push_back(object().name() + " heard"); }
  // Three characters are enough for values such as 1.5, whose full text is "1.500000"; 12.5 would
  // be cut to "12.".
  void HearFloat(float v) { out->push_back(object().name() + " heard " + std::to_string(v).substr(0, 3)); }
  void Damage(float amount) { out->push_back(object().name() + " damage " + std::to_string(int(amount))); }
  void DoNormal() { out->push_back(object().name() + " doNormal"); }
};

}  // namespace

TEST(Messages, SendBroadcastAndUpwards) {
  SceneTest t;
  std::vector<std::string> out;
  SceneObject& root = t.make("root");
  SceneObject& mid = t.make("mid", &root);
  SceneObject& leaf = t.make("leaf", &mid);
  // The handlers write through out without checking it, so it has to be set before the first
  // message is sent.
  for (SceneObject* o : {&root, &mid, &leaf}) o->add<Listener>().out = &out;
  SceneObject& hidden = t.make("hidden", &root);
  hidden.add<Listener>().out = &out;
  hidden.setActive(false);

  EXPECT_EQ(root.send("doNormal"), 1);
  EXPECT_EQ(root.broadcast("doNormal"), 3);  // hidden objects get no messages
  // The climb starts at the sender itself and goes to the root, so leaf, mid and root make 3,
  // nearest first.
  EXPECT_EQ(leaf.sendUpwards("Damage", 12.0f), 3);
  EXPECT_THAT(out, ElementsAre("root doNormal", "root doNormal", "mid doNormal", "leaf doNormal",
                               "leaf damage 12", "mid damage 12", "root damage 12"));
}

TEST(Messages, MissingReceiverIsAnErrorOnlyWhenOneIsExpected) {
  SceneTest t;
  SceneObject& o = t.make("gun");
  EXPECT_EQ(o.send("pickAmmo"), 0);
  EXPECT_FALSE(t.world().log().contains("pickAmmo"));
  // The last argument says a receiver is required, which turns the silent 0 above into a logged
  // error; the empty braces stand for no argument.
  o.send("pickAmmo", {}, true);
  EXPECT_TRUE(t.world().log().contains("message \"pickAmmo\" sent to \"gun\" has no receiver"));
}

TEST(SceneEvents, ListenersRunInOrderAndMayChangeTheListDuringTheCall) {
  SceneTest t;
  std::vector<std::string> out;
  auto& a = t.make("a").add<Listener>();
  a.out = &out;
  Event ev;
  // Declared ahead of the first listener because that lambda captures it by reference. The real id
  // arrives only when the second listener is added, still before invoke reads it.
  Event::ListenerId second = 0;
  ev.add([&] {
    out.push_back("first");
    ev.remove(second);                          // removed before its turn: skipped
    ev.add([&] { out.push_back("added"); });    // from the next call on
  });
  second = ev.add([&] { out.push_back("second"); });
  ev.bind(a, "HearFloat", 1.5f);
  ev.invoke();
  EXPECT_THAT(out, ElementsAre("first", "a heard 1.5"));
  out.clear();
  // The first listener runs again and adds another "added", but that one also waits for the
  // following call, so only the one from the previous round is heard. Removing the same id a
  // second time has no effect.
  ev.invoke();
  EXPECT_THAT(out, ElementsAre("first", "a heard 1.5", "added"));
}

TEST(SceneEvents, BindingsToGoneOrWrongTargetsAreSafe) {
  SceneTest t;
  std::vector<std::string> out;
  SceneObject& o = t.make("o");
  auto& a = o.add<Listener>();
  a.out = &out;
  Event ev;
  ev.bind(a, "Missing");
  ev.bind(a, "Hear", 3);  // wrong argument kind
  ev.invoke();
  ev.invoke();
  // Two calls of the event still give one log line per faulty binding, so an event fired often
  // does not flood the log.
  EXPECT_EQ(t.world().log().count("Listener has no operation \"Missing\""), 1u);
  EXPECT_EQ(t.world().log().count("Listener.Hear takes none, not int"), 1u);
  ev.clear();
  ev.bind(a, "Hear");
  t.world().remove(o);
  // Lets the removal come due, since it is carried out at the end of a frame.
  t.frames(1);
  ev.invoke();  // target gone: nothing happens
  EXPECT_TRUE(out.empty());
}

TEST(Lookups, ComponentsUpwardDownwardAndInTheScene) {
  SceneTest t;
  SceneObject& root = t.make("root");
  root.setTag("Player");
  SceneObject& child = t.make("child", &root);
  SceneObject& grandchild = t.make("grandchild", &child);
  auto& l = child.add<Listener>();
  EXPECT_EQ(grandchild.getInParent<Listener>(), &l);
  EXPECT_EQ(root.getInChildren<Listener>(), &l);
  // get looks at the object itself only, so a component on its child does not count.
  EXPECT_EQ(root.get<Listener>(), nullptr);
  EXPECT_EQ(t.world().findComponent<Listener>(), &l);
  EXPECT_EQ(t.world().findComponentByType("Listener"), &l);
  EXPECT_EQ(t.world().find("grandchild"), &grandchild);
  EXPECT_EQ(t.world().findPath("root/child/grandchild"), &grandchild);
  EXPECT_EQ(t.world().findWithTag("Player"), &root);
  EXPECT_EQ(&grandchild.root(), &root);
  // Switching off the child hides the grandchild too, though its own flag was not touched. The
  // plain searches then skip both, while findAny and the variants passed true still reach them.
  child.setActive(false);
  EXPECT_EQ(t.world().find("grandchild"), nullptr);
  EXPECT_EQ(t.world().findAny("grandchild"), &grandchild);
  EXPECT_EQ(t.world().findComponent<Listener>(), nullptr);
  EXPECT_EQ(t.world().findComponent<Listener>(true), &l);
  EXPECT_EQ(root.getInChildren<Listener>(true), &l);
}

TEST(Transforms, WorldAndLocalFollowTheParent) {
  SceneTest t;
  SceneObject& parent = t.make("parent");
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = t.make("child", &parent);
  child.setLocalPosition({0, 0, -1});  // one unit forward of the parent, scaled by 2
  // Worked through: (0, 0, -1) scales to (0, 0, -2), yaw turns that to (-2, 0, 0), and the
  // parent's 10 gives x = 8, z = 0.
  const glm::vec3 p = child.position();
  // yaw +90 turns forward (-Z) to -X
  EXPECT_NEAR(p.x, 8.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  // Takes a world position, so it has to be converted back through the parent's turn and scale to
  // read back as 5.
  child.setPosition({0, 5, 0});
  EXPECT_NEAR(child.position().y, 5.0f, 1e-4f);
  const auto epoch = t.world().transformEpoch();
  child.setParent(nullptr);  // keeps its world place
  EXPECT_NEAR(child.position().y, 5.0f, 1e-4f);
  // The epoch has to move on even though the child's world position stayed the same.
  EXPECT_GT(t.world().transformEpoch(), epoch);
  EXPECT_NEAR(glm::length(parent.forward() - glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
}
