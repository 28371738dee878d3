// The guns, timed. A frame of a street with 10 zombies coming on (AI agents with two hit
// shapes each) and the player firing the light machine gun at them full-auto, against the
// same frame with the player standing there unarmed: a whole headless world step each, the
// rays, tracers, cases and impacts included. Then one shot of the hit-scan firer: eight
// pellets against one ray, both into a zombie, with their tracers and impacts. And the heap
// allocations: per frame while firing, and per shot of the firer with nothing to spawn.
// Whole-run timing: the best of three runs is reported, the figure to compare on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/content.h"
#include "content/props/street.h"
#include "content/templates/loadout.h"
#include "content/templates/player.h"
#include "content/templates/shot_effects.h"
#include "content/weapons/weapon_catalogue.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/media/camera.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "packages/zombieai/ai_agent.h"
#include "player/generic_shooter.h"
#include "player/raycast_fire.h"
#include "progress/keys.h"

#include "bench/allocation_counter.h"
#include "bench/hit_shapes.h"
#include "bench/frame_timing.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 90;  // the gun out (0.5 s) and the first tracers and marks standing
constexpr int kFrames = 1200;
constexpr int kRuns = 3;
constexpr int kZombies = 10;

struct Range {
  std::unique_ptr<dm::World> world;
  dm::SceneObject* player = nullptr;
  dm::genericShooter* gun = nullptr;

  explicit Range(bool armed) {
    dm::WorldOptions options;
    options.echoLog = false;
    world = std::make_unique<dm::World>(options);
    dm::World& w = *world;
    dm::content::templates::defineShotEffects(w.templates());
    w.subsystem<dm::PhysicsWorld>();
    {
      dm::World::Batch batch(w);
      dm::SceneObject& street = w.create("Street");
      dm::content::props::buildStreet(w, street, {.route = 150.0f, .roadWidth = 14.0f, .finishLine = 0.0f, .seed = 7});
    }
    w.subsystem<dm::Navigation>().build();
    {
      dm::World::Batch batch(w);
      const dm::content::templates::PlayerParts parts = dm::content::templates::buildPlayer(w);
      player = &parts.root;
      if (armed) {
        // The light machine gun with a magazine that never runs dry: full-auto the whole run.
        dm::content::WeaponCatalogue c = dm::content::loadWeaponCatalogue(
            std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "data" / "weapons.toml", w.log());
        c.rifles[dm::content::kFirstMachineGun].magazine = 1'000'000;
        w.store().setInt(dm::keys::kCurrentRifle, dm::content::kFirstMachineGun);
        dm::SceneObject* weaponView = player->findDescendant("WeaponCamera");
        dm::content::buildLoadout(w,
                                  {*player, parts.weaponRoot, player->findDescendant("recoilCamera"),
                                   weaponView ? weaponView->get<dm::Camera>() : nullptr},
                                  c);
        gun = w.findAny(c.rifles[dm::content::kFirstMachineGun].object)->get<dm::genericShooter>();
      }
    }
    dm::Random random(11);
    for (int i = 0; i < kZombies; ++i) {
      dm::World::Batch batch(w);
      dm::SceneObject& z = w.create("Walker" + std::to_string(i + 1));
      z.setPosition({random.range(-3.0f, 3.0f), 0.0f, -random.range(15.0f, 60.0f)});
      z.add<dm::NavAgent>().radius = 0.4f;
      auto& agent = z.add<dm::AiAgent>();
      agent.bat = true;
      agent.StartingHealth = 1'000'000;  // they keep coming however often they are hit
      addHitShapes(w, z);
    }
    w.step(kFrame);
    std::vector<dm::AiAgent*> agents;
    w.findComponents(agents);
    for (dm::AiAgent* a : agents) a->Alert();
    if (armed) w.controls().hold("Fire1");
  }
};


struct Firing {
  FrameTiming timing;
  int shots = 0;  // in the timed frames of the best run
};

Firing street(bool armed) {
  std::vector<Firing> runs;
  for (int r = 0; r < kRuns; ++r) {
    Range s(armed);
    int before = 0;
    const FrameTiming t = timeFrames(kWarmUpFrames, kFrames, gAllocations, [&] {
      // The shots of the warm-up do not count.
      if (s.world->clock().frameCount == static_cast<std::uint64_t>(kWarmUpFrames + 1) && s.gun) before = s.gun->shotsFired();
      s.world->step(kFrame);
    });
    runs.push_back({t, s.gun ? s.gun->shotsFired() - before : 0});
  }
  return *std::min_element(runs.begin(), runs.end(),
                           [](const Firing& a, const Firing& b) { return a.timing.median < b.timing.median; });
}

// One fire() of `pellets` rays into a zombie's chest, with (or without) its tracers and
// impacts; a frame passes between shots, outside the timing, so copies whose moment is over
// are shown again as they are in play.
struct Shot {
  double microseconds = 0.0;
  double allocations = 0.0;
};

Shot shot(int pellets, bool spawns) {
  constexpr int kShots = 1000;
  std::vector<Shot> runs;
  for (int r = 0; r < kRuns; ++r) {
    dm::WorldOptions options;
    options.echoLog = false;
    dm::World w(options);
    dm::content::templates::defineShotEffects(w.templates());
    w.subsystem<dm::PhysicsWorld>();
    dm::raycastfire* firer = nullptr;
    {
      dm::World::Batch batch(w);
      dm::SceneObject& z = w.create("Walker");
      z.setPosition({0.0f, 0.0f, -8.0f});
      auto& agent = z.add<dm::AiAgent>();
      agent.bat = true;
      agent.StartingHealth = 1'000'000'000;
      dm::SceneObject& chest = w.create("Torso", &z);
      chest.setTag("Zombie");
      chest.setLocalPosition({0.0f, 1.4f, 0.0f});
      chest.add<dm::BoxCollider>().size = {1.5f, 1.5f, 0.3f};
      dm::SceneObject& at = w.create("RayFirer");
      at.setPosition({0.0f, 1.4f, 0.0f});
      firer = &at.add<dm::raycastfire>();
      firer->projectilecount = pellets;
      firer->inaccuracy = 0.04f;
      if (spawns) {
        firer->lineprefab = dm::content::templates::kTracer;
        firer->impactblood = dm::content::templates::kImpactBlood;
      }
    }
    w.step(kFrame);
    firer->fire();  // the first shot sizes what is reused afterwards
    double total = 0.0;
    long allocations = 0;
    for (int i = 0; i < kShots; ++i) {
      const long a = gAllocations.load();
      const auto start = std::chrono::steady_clock::now();
      firer->fire();
      total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      allocations += gAllocations.load() - a;
      w.step(1.0f / 3.0f);  // a few shots a second: tracers and cases hide and are shown again
    }
    runs.push_back({total / kShots, static_cast<double>(allocations) / kShots});
  }
  return *std::min_element(runs.begin(), runs.end(),
                           [](const Shot& a, const Shot& b) { return a.microseconds < b.microseconds; });
}

}  // namespace

int main() {
  const Shot bareOne = shot(1, false), bareEight = shot(8, false);
  const FrameTiming unarmed = street(false).timing;
  const Firing armed = street(true);
  const FrameTiming& firing = armed.timing;
  std::printf("street with %d zombies: unarmed median %.0f us (p99 %.0f), firing full-auto median %.0f us (p99 %.0f): "
              "%.3fx; %d shots in %d frames\n",
              kZombies, unarmed.median, unarmed.p99, firing.median, firing.p99, firing.median / unarmed.median,
              armed.shots, kFrames);
  std::printf("allocations per frame: unarmed %.2f, firing %.2f (%.2f a shot, the spawned copies included)\n",
              unarmed.allocationsPerFrame, firing.allocationsPerFrame,
              armed.shots ? (firing.allocationsPerFrame - unarmed.allocationsPerFrame) * kFrames / armed.shots : 0.0);
  const Shot one = shot(1, true), eight = shot(8, true);
  std::printf("one shot: 1 ray %.2f us, 8 pellets %.2f us: %.2fx (with tracers and impacts)\n", one.microseconds,
              eight.microseconds, eight.microseconds / one.microseconds);
  std::printf("one shot, nothing spawned: 1 ray %.2f us, 8 pellets %.2f us: %.2fx; allocations a shot: %.2f and %.2f\n",
              bareOne.microseconds, bareEight.microseconds, bareEight.microseconds / bareOne.microseconds,
              bareOne.allocations, bareEight.allocations);
  return 0;
}
