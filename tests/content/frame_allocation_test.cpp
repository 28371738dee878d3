// A mission's frame allocates nothing once it runs: every global operator new in this test
// program is counted while a window of frames is stepped.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "mission/spawner.h"
#include "packages/zombieai/ai_agent.h"
#include "tests/support/scene_test.h"
#include "zombies/metal_barrel.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Every form of the global new and delete, so each allocation is seen and freed the same way.
namespace {
void* counted(std::size_t size, std::size_t align) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void* countedOrThrow(std::size_t size, std::size_t align) {
  if (void* p = counted(size, align)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedOrThrow(n, 0); }
void* operator new[](std::size_t n) { return countedOrThrow(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return countedOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace dm {

TEST(FrameAllocation, AMissionUnderWayAllocatesNothingPerFrame) {
  test::SceneTest t;
  World& w = t.world();
  content::registerContent(w);
  w.store().setInt("SelectedLevel", 3);  // a route mission: the walk, the distance, the clock
  w.store().setInt("BarrelTutorial", 1);  // seen before: its first write, once a lifetime, is no frame's cost
  ASSERT_TRUE(w.loadSceneNow("GamePlay"));
  t.frames(1);
  ASSERT_TRUE(w.find("ObjectiveDGStart")->get<Button>()->press());
  Component* walk = w.findComponentByType("AutoMovement");
  ASSERT_NE(walk, nullptr);
  std::string why;
  ASSERT_TRUE(walk->call("MoveTowardPos", ObjectRef(w.findAny("RouteEnd3")), why)) << why;
  t.frames(120);  // warm up: first-time buffers, the path, the first clock texts
  const int walkedBefore = w.store().getInt("DistanceCovered");
  gAllocations = 0;
  gCounting = true;
  t.frames(60);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations in 60 frames of a mission under way";
  EXPECT_GT(w.store().getInt("DistanceCovered"), walkedBefore) << "the player was meant to be walking";

  // The counter itself counts.
  gCounting = true;
  auto probe = std::make_unique<std::string>(200, 'x');
  gCounting = false;
  EXPECT_GE(gAllocations.load(), 1);
}

// A wave under way: two zombies chasing the player on mission 1's street (senses, paths, the
// crowd, their poses, groans and kinematic parts), between spawns, with no one hurt.
TEST(FrameAllocation, AWaveChasingThePlayerAllocatesNothingPerFrame) {
  test::SceneTest t;
  World& w = t.world();
  w.log().setEcho(false);
  content::registerContent(w);
  w.store().setInt("SelectedLevel", 0);
  ASSERT_TRUE(w.loadSceneNow("GamePlay"));
  t.frames(1);
  ASSERT_TRUE(w.find("ObjectiveDGStart")->get<Button>()->press());
  t.seconds(8.0);  // the first two are in play; the cap holds the third back
  std::vector<AiAgent*> zombies;
  w.findComponents(zombies);
  ASSERT_EQ(zombies.size(), 2u);
  gAllocations = 0;
  gCounting = true;
  t.frames(60);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations in 60 frames of a wave under way";
  for (const AiAgent* z : zombies) EXPECT_EQ(z->state(), AiState::Chase) << z->object().name();
}

TEST(FrameAllocation, AnEndlessRunUnderWayAllocatesNothingPerFrame) {
  test::SceneTest t;
  World& w = t.world();
  content::registerContent(w);
  ASSERT_TRUE(w.loadSceneNow("EndlessRun"));
  SceneObject* player = w.find("Player");
  ASSERT_NE(player, nullptr);
  // A runner's pace down the road, the lamps flickering and the pickups turning meanwhile.
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      player->setPosition(player->position() + glm::vec3(0.1f, 0.0f, 0.0f));
      t.frames(1);
    }
  };
  run(60);  // warm up
  gAllocations = 0;
  gCounting = true;
  run(60);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations in 60 frames of an endless run";
  EXPECT_EQ(w.store().getInt("DistanceCovered"), 12);
}

// The run's zombies coming down the road at the runner, between spawns: their senses, paths on
// the segments' tiles, the crowd and the HUD's counters.
TEST(FrameAllocation, TheEndlessRunsZombiesChasingAllocateNothingPerFrame) {
  test::SceneTest t;
  World& w = t.world();
  w.log().setEcho(false);
  content::registerContent(w);
  ASSERT_TRUE(w.loadSceneNow("EndlessRun"));
  t.seconds(5.5);
  std::vector<AiAgent*> zombies;
  w.findComponents(zombies);
  ASSERT_GE(zombies.size(), 2u);
  // No spawn in the window: the cap is where the run stands now.
  Spawner* spawner = w.findComponent<Spawner>();
  ASSERT_NE(spawner, nullptr);
  spawner->maxActiveNpcs = static_cast<int>(zombies.size());
  t.frames(30);
  gAllocations = 0;
  gCounting = true;
  t.frames(60);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations in 60 frames of zombies chasing the runner";
  for (const AiAgent* z : zombies) EXPECT_EQ(z->state(), AiState::Chase) << z->object().name();
}

// The armory's screens while the player looks: the weapon turning on its stand, the cash and
// price readouts, the popup's timer running.
TEST(FrameAllocation, TheArmoryScreensAllocateNothingPerFrame) {
  for (const char* scene : {"Inventory", "WeaponSelection"}) {
    test::SceneTest t;
    World& w = t.world();
    w.log().setEcho(false);
    content::registerContent(w);
    ASSERT_TRUE(w.loadSceneNow(scene));
    t.frames(1);
    // A press of buy with no cash (the popup and its timer) or a step to a gun for sale.
    if (std::string(scene) == "Inventory") {
      ASSERT_TRUE(w.find("RifleThumb1")->get<Button>()->press());
      ASSERT_TRUE(w.find("BuyBtn")->get<Button>()->press());
    } else {
      ASSERT_TRUE(w.find("NextGun")->get<Button>()->press());
    }
    t.frames(10);
    gAllocations = 0;
    gCounting = true;
    t.frames(60);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0) << "allocations in 60 frames of " << scene;
  }
}

// A barrel bursting on mission 1's street: the drum gone, the blast, the slow motion and its
// explosion (bang, flash, fireball, smoke, shake) all shown from what the scene made as it
// loaded. Its debris is left out: the physics builds a piece's body as the piece appears.
TEST(FrameAllocation, ABarrelsBurstAndItsExplosionAllocateNothing) {
  test::SceneTest t;
  World& w = t.world();
  w.log().setEcho(false);
  content::registerContent(w);
  w.store().setInt("SelectedLevel", 0);
  w.store().setInt("BarrelTutorial", 1);
  ASSERT_TRUE(w.loadSceneNow("GamePlay"));
  t.frames(1);
  // Two barrels from the street's own template, set down as the scene loads, far apart on
  // either side of the player. The first burst warms what a scene's first explosion makes once;
  // the second is the one counted.
  SceneObject* player = w.findWithTag("Player");
  ASSERT_NE(player, nullptr);
  const glm::vec3 at = player->position();
  SceneObject* a = w.spawn("Barrel", at + glm::vec3(30.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f, 0.0f});
  SceneObject* b = w.spawn("Barrel", at - glm::vec3(30.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(a && b);
  t.frames(2);
  MetalBarrel& first = *a->get<MetalBarrel>();
  MetalBarrel& second = *b->get<MetalBarrel>();
  for (MetalBarrel* barrel : {&first, &second}) barrel->Chunks.clear();
  first.DestroyTheBarrel();
  while (!first.exploded) t.frames(1);
  t.seconds(first.time + 0.5);  // it has gone, its debris with it
  second.DestroyTheBarrel();
  t.seconds(second.BurningTime - 0.2);
  ASSERT_FALSE(second.exploded);
  gAllocations = 0;
  gCounting = true;
  while (!second.exploded) t.frames(1);
  t.frames(2);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "allocations in the frames of a barrel's burst";
  EXPECT_TRUE(second.BurstFX.get()->activeSelf()) << "its explosion was shown";
}

}  // namespace dm
