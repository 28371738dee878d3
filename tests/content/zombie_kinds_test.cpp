// The zombie kinds: the table as shipped and as broken, the figures the templates build, how
// they move for their clips, and the waves the missions are given.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "content/content.h"
#include "content/gameplay/mission_table.h"
#include "content/templates/zombies.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/renderer.h"
#include "engine/media/ui.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "mission/objectives.h"
#include "packages/zombieai/ai_agent.h"
#include "player/raycast_fire.h"
#include "player/effect_pool.h"
#include "tests/support/scene_test.h"
#include "zombies/head.h"
#include "zombies/hit_effect.h"
#include "zombies/points_popup.h"
#include "zombies/zombie_script.h"

namespace dm::content {
namespace {

using templates::ZombieKindTable;

// Checks the zombie content in stages: the kind table read from text, the figures spawned from it
// and moved by their clips, the popups a hit leaves behind, and the waves of all eighteen
// missions. The tests that need a world build their own SceneTest and call registerContent before
// they spawn by name or load a scene, so no state passes from one test to the next. Time moves
// only when a test asks for frames or seconds, which is why positions are read after such a call.
// The part names here are looked up under each spawned figure.
constexpr const char* kParts[] = {"Torso", "Head", "UpperArmLeft", "UpperArmRight", "LowerArmLeft", "LowerArmRight",
                                  "HandLeft", "HandRight", "UpperLegLeft", "UpperLegRight", "LowerLegLeft",
                                  "LowerLegRight"};

// Two halves: the shipped file must load without a log line and equal the built-in table, then the
// same text with one value spoiled must cost one log line and still give usable kinds.
TEST(ZombieKinds, TheShippedTableIsTheBuiltInOneAndABrokenRowFallsBackField) {
  Log log;
  log.setEcho(false);
  const ZombieKindTable shipped = templates::loadZombieKinds(std::filesystem::path(dataDir()) / "zombies.toml", log);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  const ZombieKindTable builtin = templates::builtinZombieKinds();
  // An assertion and not an expectation, because the loop below indexes rows 0 to 2 and must not
  // run on a shorter table.
  ASSERT_EQ(shipped.kinds.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const ZombieKind &a = shipped.kinds[i].kind, &b = builtin.kinds[i].kind;
    SCOPED_TRACE(shipped.kinds[i].name);
    EXPECT_EQ(shipped.kinds[i].name, builtin.kinds[i].name);
    // The tuples compare with plain ==, with no tolerance. A figure changed in the file must
    // therefore be changed in the built-in table too, to the same value.
    EXPECT_EQ(std::tie(a.minHealth, a.maxHealth, a.damage), std::tie(b.minHealth, b.maxHealth, b.damage));
    EXPECT_EQ(std::tie(a.walkSpeed, a.runSpeed, a.reach, a.windUp, a.cooldown, a.sightRange, a.hearingRange, a.blockChance),
              std::tie(b.walkSpeed, b.runSpeed, b.reach, b.windUp, b.cooldown, b.sightRange, b.hearingRange, b.blockChance));
  }

  // The file is read a second time as raw text, so each broken table differs from the shipped one
  // in a single place.
  std::ifstream in(std::filesystem::path(dataDir()) / "zombies.toml");
  std::stringstream text;
  text << in.rdbuf();
  struct Case {
    const char* from;
    const char* to;
    const char* logged;
  };
  // One case for each sort of fault: a number out of range, a name that matches no kind, and two
  // values that contradict each other. In the last, max_health drops to 200 while min_health stays
  // at 220. The search strings must match the file's text to the letter, spaces included.
  for (const Case& c : {Case{"run_speed = 4.2", "run_speed = 90.0", "zombie 2: run_speed = 90"},
                        Case{"name = \"Heavy\"", "name = \"Crawler\"", "\"Crawler\" is no kind the game builds"},
                        Case{"max_health = 300", "max_health = 200", "max_health 200 must be above min_health 220"}}) {
    SCOPED_TRACE(c.to);
    std::string changed = text.str();
    // If the file is reworded, this stops the test with the case named in the trace. Without it,
    // replace would get npos as its position and throw.
    ASSERT_NE(changed.find(c.from), std::string::npos);
    changed.replace(changed.find(c.from), std::string(c.from).size(), c.to);
    Log l;
    l.setEcho(false);
    const ZombieKindTable t = templates::parseZombieKinds(changed, "zombies.toml", l);
    // Exactly one line: a single bad value must not set off further complaints about the same row
    // or its neighbours.
    ASSERT_EQ(l.lines().size(), 1u) << l.lines().front().text;
    EXPECT_NE(l.lines()[0].text.find(c.logged), std::string::npos) << l.lines()[0].text;
    // Both checks run for every case, so they also show that a fault in one row leaves the others
    // alone. The speed of 90 must give way to the built-in figure, and Heavy must still be found
    // after its row was renamed.
    EXPECT_EQ(t.find("Runner")->kind.runSpeed, builtin.find("Runner")->kind.runSpeed);
    // Had the parser kept the 200 beside the minimum of 220, this would fail.
    EXPECT_GT(t.find("Heavy")->kind.maxHealth, t.find("Heavy")->kind.minHealth);
  }
}

TEST(ZombieKinds, EachKindIsAnArticulatedFigureOfZonesAndLimbsOnOneSkin) {
  test::SceneTest t;
  t.world().log().setEcho(false);
  registerContent(t.world());
  std::set<std::tuple<float, float, float>> shirts;
  for (const char* kind : {"Walker", "Runner", "Heavy"}) {
    SCOPED_TRACE(kind);
    SceneObject* z = t.world().spawn(kind, {0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(z, nullptr);
    ASSERT_NE(z->get<AiAgent>(), nullptr);
    ASSERT_NE(z->get<ZombieScript>(), nullptr);
    EXPECT_EQ(z->get<ZombieScript>()->Parts.size(), 7u);
    const AnimationPlayer* clips = z->get<AnimationPlayer>();
    ASSERT_NE(clips, nullptr);
    for (const char* clip : {"idle", "walk", "run", "attack", "stagger", "block", "death"}) EXPECT_NE(clips->find(clip), nullptr) << clip;
    for (const char* name : kParts) {
      SCOPED_TRACE(name);
      const SceneObject* p = z->findDescendant(name);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->hasTag("Zombie"));
      EXPECT_NE(p->get<BoxCollider>(), nullptr);
      const RigidBody* carrier = p->get<BoxCollider>()->attachedBody();
      ASSERT_NE(carrier, nullptr);  // so triggers see the part move
      EXPECT_TRUE(carrier->isKinematic);
      const std::string part = name;
      const HitEffect* zone = p->get<HitEffect>();
      ASSERT_NE(zone, nullptr) << "every part is a hit zone";
      EXPECT_EQ(p->get<Head>() != nullptr, part == "Head");
      EXPECT_EQ(zone->head, part == "Head");
      const MeshRenderer* look = p->get<MeshRenderer>();
      ASSERT_NE(look, nullptr);
      ASSERT_EQ(look->shape, ShapeKind::Mesh);
      EXPECT_EQ(look->material.texture, "zombie_skin");
      EXPECT_NE(look->material.name.find("external"), std::string::npos);
      ASSERT_EQ(look->mesh->uvs.size(), look->mesh->positions.size());
      for (const glm::vec2& uv : look->mesh->uvs) {
        EXPECT_GE(std::min(uv.x, uv.y), 0.0f);
        EXPECT_LE(std::max(uv.x, uv.y), 1.0f);
      }
      if (part == "Torso") shirts.insert({look->material.color.r, look->material.color.g, look->material.color.b});
    }
    // A person's height: the head's joint between 1.4 and 2 m above the feet.
    t.frames(1);
    const float neck = z->findDescendant("Head")->position().y;
    EXPECT_GT(neck, 1.4f);
    EXPECT_LT(neck, 2.0f);
  }
  EXPECT_EQ(shirts.size(), 3u) << "the kinds must be told apart by their clothes";

  // Two of a kind share their parts' meshes (spawning one makes none, removing one frees
  // none); a kind of another build has its own.
  SceneObject* a = t.world().spawn("Walker", {2.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  SceneObject* b = t.world().spawn("Walker", {4.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  SceneObject* heavy = t.world().spawn("Heavy", {6.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  for (const char* name : kParts) {
    SCOPED_TRACE(name);
    const auto mesh = [name](const SceneObject* z) { return z->findDescendant(name)->get<MeshRenderer>()->mesh; };
    EXPECT_EQ(mesh(a), mesh(b));
  }
  EXPECT_NE(a->findDescendant("Torso")->get<MeshRenderer>()->mesh, heavy->findDescendant("Torso")->get<MeshRenderer>()->mesh);
}

TEST(ZombieKinds, TheFigureWalksAndFallsWithItsClips) {
  test::SceneTest t;
  t.world().log().setEcho(false);
  registerContent(t.world());
  SceneObject* z = t.world().spawn("Walker", {0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.frames(1);
  AnimationPlayer& clips = *z->get<AnimationPlayer>();
  SceneObject& leg = *z->findDescendant("LowerLegLeft");
  clips.play("walk");
  // The starting bounds lie far outside where a figure spawned at the origin swings its leg, so
  // the first sample replaces both.
  float lowest = 10.0f, highest = -10.0f;
  for (int i = 0; i < 66; ++i) {  // one stride
    t.frames(1);
    // The root is spawned without rotation, so the swing of a stride shows along z. The gap
    // between the two extremes is what counts, not where the leg starts.
    lowest = std::min(lowest, leg.position().z);
    highest = std::max(highest, leg.position().z);
  }
  EXPECT_GT(highest - lowest, 0.2f) << "the knee should swing through a stride";
  // Death is started straight from the walk, with no stop between. The head, which stands above
  // 1.4 m in the test before, must end below 0.6 m.
  clips.play("death");
  t.seconds(1.2);
  EXPECT_LT(z->findDescendant("Head")->position().y, 0.6f) << "the body should lie on the street";
}

// Far from the player a figure is posed on one frame in three; near him on every frame.
TEST(ZombieKinds, AFarFigureIsPosedLessOften) {
  // Thirty frames are watched. At 5 m each of them must pose the figure; at 40 m one in three
  // makes 10, with one either way for where the watch begins in the cycle of three.
  for (const auto& [metres, posedAtLeast, posedAtMost] : {std::tuple{5.0f, 30, 30}, std::tuple{40.0f, 9, 11}}) {
    SCOPED_TRACE(metres);
    test::SceneTest t;
    t.world().log().setEcho(false);
    registerContent(t.world());
    SceneObject& player = t.make("Player");
    player.setTag("Player");
    // The zombie stands at the origin, so the player's z is the distance between them.
    player.setPosition({0.0f, 0.0f, metres});
    SceneObject* z = t.world().spawn("Walker", {0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.frames(1);
    z->get<AnimationPlayer>()->play("walk");
    const SceneObject& leg = *z->findDescendant("UpperLegLeft");
    int posed = 0;
    for (int i = 0; i < 30; ++i) {
      // A copy taken before the frame. A skipped frame leaves the rotation exactly as it was, so
      // an exact comparison counts the posed frames, provided the walk keeps turning this leg.
      const glm::quat before = leg.localRotation();
      t.frames(1);
      posed += leg.localRotation() != before;
    }
    EXPECT_GE(posed, posedAtLeast);
    EXPECT_LE(posed, posedAtMost);
  }
}

// The game's content in `t`, the first mission loaded and one frame run.
bool playFirstMission(test::SceneTest& t) {
  t.world().log().setEcho(false);
  registerContent(t.world());
  t.world().store().setInt("SelectedLevel", 0);
  if (!t.world().loadSceneNow("GamePlay")) return false;
  t.frames(1);
  return true;
}

// The hit popups: points rising on the HUD where the camera sees the struck zone, and the
// headshot's flash over the screen. Points that have run their course hide with their text and
// the next hit shows them again from the start; so does the flash, and a second headshot while
// it shows starts the one flash over instead of laying another on it.
TEST(HitPopups, PointsRiseWhereTheZoneWasStruckHideAndShowAgainAndTheHeadBurstFlashesThenGoes) {
  test::SceneTest t;
  ASSERT_TRUE(playFirstMission(t));
  const SceneObject& eye = *t.world().findAny("Camera");
  const glm::vec3 ahead = eye.position() + eye.forward() * 6.0f;
  EffectPool& pool = EffectPool::of(t.world());
  SceneObject* popup = pool.take("headpoints", ahead + eye.right() * 1.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(popup, nullptr);
  pool.take("headeffect", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.frames(2);
  const SceneObject* label = t.world().find(popup->name() + "Text");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get<Text>()->text, "+50 HEADSHOT");
  const glm::vec2 at = label->get<UiRect>()->offset;
  EXPECT_GT(at.x, 640.0f) << "struck right of the middle of the view";
  EXPECT_LT(at.x, 1280.0f);
  EXPECT_NE(t.world().find("headeffect1Overlay"), nullptr);
  t.seconds(0.5);
  EXPECT_LT(label->get<UiRect>()->offset.y, at.y) << "the points rise";
  const float faded = label->get<Text>()->color.a;
  t.seconds(0.7);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(label->activeInHierarchy()) << "its text hides with it";
  const SceneObject* flash = t.world().findAny("headeffect1Overlay");
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(flash->activeInHierarchy()) << "the flash is over";

  SceneObject* again = pool.take("headpoints", ahead - eye.right() * 1.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(again, popup) << "the hidden popup is shown again, not made anew";
  t.frames(1);
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_LT(label->get<UiRect>()->offset.x, 640.0f) << "placed where it was struck this time";
  EXPECT_GT(label->get<Text>()->color.a, faded) << "its course starts over";

  SceneObject* burst = pool.take("headeffect", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.frames(1);
  EXPECT_TRUE(flash->activeInHierarchy()) << "the flash made before is shown again";
  t.seconds(0.3);
  const float half = flash->get<Image>()->color.a;
  EXPECT_EQ(pool.take("headeffect", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), burst)
      << "one flash at a time: the second headshot starts it over";
  t.frames(1);
  EXPECT_GT(flash->get<Image>()->color.a, half);

  // A chain of blasts reports every head in a crowd again and again: two dozen points show at
  // most, the oldest giving way to the newest.
  std::vector<SceneObject*> taken;
  for (int i = 0; i < 30; ++i)
    taken.push_back(pool.take("headpoints", ahead, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
  std::set<SceneObject*> showing;
  t.world().forEachObject([&](SceneObject& o) {
    if (o.get<PointsPopup>() && o.activeInHierarchy() && o.name().rfind("headpoints", 0) == 0) showing.insert(&o);
  });
  EXPECT_EQ(showing.size(), 24u);
  EXPECT_LE(std::set<SceneObject*>(taken.begin(), taken.end()).size(), 24u) << "the later ones take the oldest's place";
}

// A zombie dropped by a bullet in an arm or a leg is booked like one shot in the body: one kill,
// its cash, and its body taken away.
TEST(ZombieKinds, AKillingShotToALimbIsACountedKillAndTheBodyLeaves) {
  for (const char* limb : {"LowerLegLeft", "HandRight", "UpperArmLeft", "Torso"}) {
    SCOPED_TRACE(limb);
    test::SceneTest t;
    ASSERT_TRUE(playFirstMission(t));
    raycastfire* gun = t.world().findComponent<raycastfire>();
    ASSERT_NE(gun, nullptr);
    const SceneObject& eye = *t.world().findAny("Camera");
    glm::vec3 feet = eye.position() + eye.forward() * 4.0f;
    feet.y = 0.0f;
    SceneObject* z = t.world().spawn("Walker", feet, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(z, nullptr);
    t.frames(2);
    SceneObject& part = *z->findDescendant(limb);
    const BoxCollider& box = *part.get<BoxCollider>();
    const glm::vec3 target = part.transformPoint(box.center);
    const int killsBefore = t.world().store().getInt("TotalKilledZombies");
    const int cashBefore = t.world().store().getInt("Cash");

    // From whichever side the part is in the open: a hand hangs behind the forearm from ahead.
    glm::vec3 from{0.0f};
    bool open = false;
    for (const glm::vec3 side : {-eye.forward(), eye.right(), -eye.right(), eye.forward()}) {
      from = target + side * 3.0f;
      RayHit hit;
      if (t.world().subsystem<PhysicsWorld>().raycast(from, target - from, 10.0f, layerBit(part.layer()), hit) &&
          hit.object == &part) {
        open = true;
        break;
      }
    }
    ASSERT_TRUE(open) << "no side of the figure shows the part to a shot";
    SceneObject& firer = gun->object();
    firer.setPosition(from);
    firer.setRotation(glm::quatLookAtRH(glm::normalize(target - from), glm::vec3(0.0f, 1.0f, 0.0f)));
    gun->damage = 1000.0f;
    gun->inaccuracy = 0.0f;
    gun->projectilecount = 1;
    gun->fire();

    EXPECT_LE(z->get<AiAgent>()->health, 0);
    EXPECT_EQ(t.world().store().getInt("TotalKilledZombies"), killsBefore + 1);
    EXPECT_EQ(t.world().store().getInt("Cash"), cashBefore + 100);
    const ObjectRef body(z);
    t.seconds(2.0);
    EXPECT_EQ(body.get(), nullptr) << "the body is taken away";
  }
}

// Every mission's wave can meet its kill objective, the campaign gets harder, and on a route
// the last spawn point lies beyond the route's end, where the player stops.
TEST(MissionWaves, EveryWaveIsWinnableAndTheyGrowHarder) {
  const MissionTable table = builtinMissionTable();
  int lastHealth = 0, lastSpawn = 0;
  for (int m = 0; m < 18; ++m) {
    SCOPED_TRACE("mission " + std::to_string(m + 1));
    const MissionRow& row = table.missions[static_cast<std::size_t>(m)];
    const mission::Objective& rule = *mission::objectiveFor(m);
    EXPECT_GE(row.wave.totalSpawn, rule.kills);
    EXPECT_GE(row.wave.totalSpawn, lastSpawn);
    lastSpawn = row.wave.totalSpawn;
    // Tougher zombies up to the tenth mission; after it the waves grow longer instead, and the
    // health the kills take stays within what an SC rifle's and a revolver's rounds deal
    // (13 500) at the share of them a steady hand lands on the chest.
    constexpr int kLoadoutReach = 8500;
    if (m < 10) {
      EXPECT_GE(row.wave.minHealth, lastHealth);
    }
    if (m >= 10) {
      EXPECT_LE(rule.kills * (row.wave.minHealth + row.wave.maxHealth) / 2, kLoadoutReach);
    }
    lastHealth = row.wave.minHealth;
    const std::vector<glm::vec3> points = spawnPoints(row);
    ASSERT_EQ(static_cast<int>(points.size()), row.wave.spawnPoints);
    float farthest = 0.0f;
    for (const glm::vec3& p : points) {
      farthest = std::max(farthest, -p.z);
      EXPECT_LT(std::abs(p.x), row.width * 0.5f);
      EXPECT_LT(-p.z, row.route - kFarEndTriggerShortOfEnd - 0.5f) << "inside the far end's trigger";
    }
    EXPECT_GT(farthest, static_cast<float>(rule.distance) + 4.0f);
  }
  EXPECT_GT(table.missions[17].wave.maxActive, table.missions[0].wave.maxActive);

  Log log;
  log.setEcho(false);
  const MissionTable bad = parseMissionTable("[[mission]]\nzombies = \"Walker Ghoul\"\nmax_active = 0\n", "m.toml", log);
  EXPECT_EQ(bad.missions[0].wave.zombies, std::vector<std::string>{"Walker"});
  EXPECT_EQ(bad.missions[0].wave.maxActive, table.missions[0].wave.maxActive);
  EXPECT_GE(log.count("\"Ghoul\" is no kind of zombie"), 1u);
  EXPECT_GE(log.count("max_active = 0"), 1u);
}

}  // namespace
}  // namespace dm::content
