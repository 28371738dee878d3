// Fields by name through the console: get and set of every kind a field holds, lists and
// records by index, count, objects, the current scene, and the errors of each.
#include <sstream>

#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/media/ui.h"
#include "tests/support/scene_test.h"

using namespace dm;
using dm::test::SceneTest;

namespace {

struct Shelf {
  std::string name;
  int boxes = 0;
};

// One of every kind a field may hold.
struct Depot : Component {
  DM_COMPONENT(Depot)
 public:
  // Cases below expect these defaults from a first `get`, so changing one means changing the
  // printed text as well.
  int hits = 3;
  float weight = 2.5f;
  bool locked = false;
  std::string label = "front gate";
  ObjectRef target;
  Ref<Text> sign;
  std::vector<int> counts{10, 20, 30};
  std::vector<ObjectRef> stops;
  std::vector<Shelf> shelves{{"top", 4}, {"bottom", 9}};

  static void reflect(TypeBuilder<Depot>& t) {
    t.field("hits", &Depot::hits).field("weight", &Depot::weight).field("locked", &Depot::locked);
    t.field("label", &Depot::label).field("target", &Depot::target).field("sign", &Depot::sign);
    t.field("counts", &Depot::counts).field("stops", &Depot::stops);
    // A list of records is registered once for each member, under the same field name. With both
    // calls, shelves[1].name and shelves[1].boxes resolve, while shelves[0].size has no entry to
    // match and is refused.
    t.field("shelves", &Depot::shelves, "name", &Shelf::name).field("shelves", &Depot::shelves, "boxes", &Shelf::boxes);
  }
};

struct Crate : Component {
  DM_COMPONENT(Crate)
 public:
  int hits = 1;
  static void reflect(TypeBuilder<Crate>& t) { t.field("hits", &Crate::hits); }
};

// The scene's one Lamp is on an inactive object, which gives the type a count of 0 and makes `get
// Lamp lit` fail although the component exists.
struct Lamp : Component {
  DM_COMPONENT(Lamp)
 public:
  bool lit = false;
  static void reflect(TypeBuilder<Lamp>& t) { t.field("lit", &Lamp::lit); }
};

// Two crates out in the yard and one in the shed; the depot points at them.
void buildYard(World& w) {
  SceneObject& a = w.create("A");
  a.add<Crate>();
  a.setTag("Loot");
  SceneObject& b = w.create("B");
  b.add<Crate>();
  b.setTag("Loot");
  SceneObject& c = w.create("C");
  c.add<Crate>().hits = 9;
  c.setTag("Loot");
  // Inactive, so C is left out of `count Crate` (2), `objects Loot` (A B) and the list in the
  // ambiguity error, yet naming it in `get C Crate hits` still reaches it.
  c.setActive(false);
  SceneObject& attic = w.create("Attic");
  attic.add<Lamp>();
  attic.setActive(false);
  w.create("Sign").add<Text>().text = "Open";
  // An object with no component: good enough for stops[1], which holds an object, but refused by
  // `sign`, which needs a Text.
  w.create("Post");
  auto& depot = w.create("Depot").add<Depot>();
  depot.target = &a;
  depot.sign = w.findAny("Sign")->get<Text>();
  depot.stops = {ObjectRef(&a), ObjectRef(&b)};
}

// A fresh world with the yard loaded and a console attached to it. Members are built in
// declaration order, so `t` and `out` must stay above `console`, whose constructor receives both.
struct Yard {
  Yard() : console(t.world(), out) {
    t.world().scenes().add("Yard", buildYard);
    t.world().loadSceneNow("Yard");
  }
  // Output of a script, or "line N: error".
  std::string run(const std::string& script) {
    // `out` lives as long as the console, so it is emptied here to keep one run's output out of
    // the next.
    out.str("");
    std::ostringstream err;
    std::istringstream in(script);
    // A zero result means the script went through. Otherwise whatever was printed before the
    // failure is dropped and just the error text comes back.
    return console.run(in, err) == 0 ? out.str() : err.str();
  }
  Depot& depot() { return *t.world().findAny("Depot")->get<Depot>(); }
  SceneTest t;
  std::ostringstream out;
  Console console;
};

TEST(ConsoleFields, GetAndSetEveryKindByName) {
  struct Case {
    const char* script;
    const char* printed;
  };
  // A successful `set` prints nothing, so only the `get` lines show up. A list read without an
  // index prints its length: `counts` holds 10, 20, 30 and gives 3, while counts[2] gives 30.
  const Case cases[] = {
      {"get Depot hits\nset Depot hits -7\nget Depot hits\n", "Depot.hits = 3\nDepot.hits = -7\n"},
      {"get Depot weight\nset Depot weight 0.25\nget Depot weight\n", "Depot.weight = 2.5\nDepot.weight = 0.25\n"},
      {"get Depot locked\nset Depot locked true\nget Depot locked\n", "Depot.locked = false\nDepot.locked = true\n"},
      {"get Depot label\nset Depot label \"back door\"\nget Depot label\n",
       "Depot.label = front gate\nDepot.label = back door\n"},
      {"get Depot target\nset Depot target none\nget Depot target\nset Depot target B\nget Depot target\n",
       "Depot.target = A\nDepot.target = none\nDepot.target = B\n"},
      {"get Depot sign\nset Depot sign none\nget Depot sign\nset Depot sign Sign\nget Depot sign\n",
       "Depot.sign = Sign\nDepot.sign = none\nDepot.sign = Sign\n"},
      {"get Depot counts\nget Depot counts[2]\nset Depot counts[2] 31\nget Depot counts[2]\n",
       "Depot.counts = 3\nDepot.counts[2] = 30\nDepot.counts[2] = 31\n"},
      {"get Depot stops[1]\nset Depot stops[1] Post\nget Depot stops[1]\n", "Depot.stops[1] = B\nDepot.stops[1] = Post\n"},
      {"get Depot shelves\nget Depot shelves[1].name\nset Depot shelves[1].boxes 2\nget Depot shelves[1].boxes\n",
       "Depot.shelves = 2\nDepot.shelves[1].name = bottom\nDepot.shelves[1].boxes = 2\n"},
      // Named by object: the one on it, even on an inactive object.
      {"get A Crate hits\nset C Crate hits 4\nget C Crate hits\n", "Crate.hits = 1\nCrate.hits = 4\n"},
      {"count Crate\ncount Depot\ncount Lamp\n", "Crate: 2 active\nDepot: 1 active\nLamp: 0 active\n"},
      {"objects Loot\nobjects Nobody\n", "Loot: A B\nNobody: none\n"},
      {"scene\n", "scene = Yard\n"},
  };
  for (const Case& c : cases) {
    Yard y;
    EXPECT_EQ(y.run(c.script), c.printed) << c.script;
  }
}

TEST(ConsoleFields, SetWritesTheComponentItself) {
  Yard y;
  // An empty result stands for success and silence at once: a failed line would return its error
  // text and stop the test here.
  ASSERT_EQ(y.run("set Depot sign Sign\nset Depot shelves[0].name \"very top\"\nset Depot locked true\n"), "");
  // The script gave an object's name, but the field must hold that object's Text, so addresses are
  // compared.
  EXPECT_EQ(y.depot().sign.get(), y.t.world().findAny("Sign")->get<Text>());
  EXPECT_EQ(y.depot().shelves[0].name, "very top");
  EXPECT_TRUE(y.depot().locked);
}

TEST(ConsoleFields, WrongNamesIndexesAndValuesAreErrors) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Some lines fail while finding the component, some at the field or index, some on the value,
  // and the last ones on their argument count.
  const Case cases[] = {
      {"get Nope hits", "no component type \"Nope\""},
      {"count Nope", "no component type \"Nope\""},
      {"get Depot nope", "Depot has no field \"nope\""},
      {"get Crate hits", "2 active Crate in the scene (A, B); name the object: get OBJECT Crate FIELD"},
      {"get Lamp lit", "no active Lamp in the scene"},
      {"get Ghost Crate hits", "no object named \"Ghost\""},
      {"get Sign Crate hits", "\"Sign\" has no Crate"},
      {"set Depot hits many", "Depot.hits: \"many\" is not an integer"},
      {"set Depot weight 1,5", "Depot.weight: \"1,5\" is not a number"},
      {"set Depot locked yes", "Depot.locked: \"yes\" is not true or false"},
      {"set Depot target Ghost", "Depot.target: no object named \"Ghost\""},
      {"set Depot sign Post", "Depot.sign takes an object with a Text"},
      {"get Depot counts[3]", "Depot.counts[3] is out of range: the list has 3 entries"},
      {"set Depot stops[2] A", "Depot.stops[2] is out of range: the list has 2 entries"},
      {"get Depot hits[0]", "Depot.hits is not a list"},
      {"set Depot counts 4", "Depot.counts is a list: set its entries, as counts[0]"},
      {"get Depot shelves[0]", "Depot.shelves[0] is a record: name its member, as shelves[0].name"},
      {"get Depot shelves[0].size", "Depot.shelves has no member \"size\""},
      {"get Depot counts[-1]", "\"counts[-1]\" names no field: write NAME, NAME[INDEX] or NAME[INDEX].MEMBER"},
      {"get Depot counts[1]x", "\"counts[1]x\" names no field: write NAME, NAME[INDEX] or NAME[INDEX].MEMBER"},
      {"get Depot", "usage: get [OBJECT] TYPE FIELD"},
      {"scene Yard Yard", "usage: scene [NAME]"},
  };
  for (const Case& c : cases) {
    Yard y;
    EXPECT_EQ(y.run(std::string("frames 1\n") + c.line + "\n"), std::string("line 2: ") + c.error + "\n") << c.line;
  }
  Yard y;
  y.run("set Depot hits many\n");
  EXPECT_EQ(y.depot().hits, 3);  // a refused value leaves the field as it was
}

}  // namespace
