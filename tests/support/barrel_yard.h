// A yard for explosive barrels: the zombie scene with ground under it and barrels built as the
// game's template builds them (an aim point first, a tagged drum with a collider and a body, hidden fire, a hidden
// light and hidden chunks tagged "BarrelChunk"), plus a clock of game time to time bursts by.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/renderer.h"
#include "tests/support/zombie_scene.h"
#include "zombies/metal_barrel.h"

namespace dm::test {

class BarrelYard : public ZombieScene {
 public:
  BarrelYard() {
    World::Batch batch(world());
    SceneObject& ground = make("Ground");
    ground.setPosition({0.0f, -0.5f, 0.0f});
    ground.add<BoxCollider>().size = {200.0f, 1.0f, 200.0f};
  }

  // A barrel standing at `at`, its chunks facing away from it along `throwToward` (their backs
  // point that way, so the burst throws them toward it).
  MetalBarrel& barrel(glm::vec3 at, bool autoDestroy = false, glm::vec3 throwToward = {1.0f, 0.0f, 0.0f},
                      int chunks = 2) {
    World::Batch batch(world());
    SceneObject& b = make("Barrel" + std::to_string(++barrels_));
    b.setTag("Barrel");
    b.setPosition(at);
    b.add<MeshRenderer>();
    b.add<BoxCollider>().size = {0.6f, 0.9f, 0.6f};
    b.add<RigidBody>().mass = 20.0f;
    auto& barrel = b.add<MetalBarrel>();
    barrel.AutoDestroy = autoDestroy;
    make("AimPoint", &b).setLocalPosition({0.0f, 0.45f, 0.0f});  // the first child: what the aim turns to
    SceneObject& fire = make("Fire", &b);
    fire.add<ParticleSystem>();
    barrel.FireFX = &fire;
    SceneObject& lamp = make("Flash", &b);
    lamp.add<Light>().intensity = 6.0f;
    lamp.setActive(false);
    barrel.ExpLight = &lamp;
    for (int i = 0; i < chunks; ++i) {
      SceneObject& c = make("Chunk" + std::to_string(i), &b);
      c.setTag("BarrelChunk");
      c.setLocalPosition({0.0f, 0.2f + 0.3f * static_cast<float>(i), 0.0f});
      // The burst pushes along the piece's back (+Z of its own axes): turn that toward the target.
      c.setRotation(math::lookRotation(-throwToward));
      c.add<BoxCollider>().size = {0.3f, 0.05f, 0.3f};
      c.add<RigidBody>().mass = 1.0f;
      c.setActive(false);
      barrel.Chunks.emplace_back(&c);
    }
    return barrel;
  }

  double gameTime() { return world().clock().gameTime; }

  // Steps frames until `barrel` bursts or `limit` seconds of game time pass; the game time
  // of the burst, or -1.
  double untilBurst(const MetalBarrel& barrel, double limit = 10.0) {
    const double end = gameTime() + limit;
    while (!barrel.exploded && gameTime() < end) frames(1);
    return barrel.exploded ? gameTime() : -1.0;
  }

 private:
  int barrels_ = 0;
};

}  // namespace dm::test
