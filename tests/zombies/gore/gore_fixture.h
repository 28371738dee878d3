// A small zombie for the gore rig: a root with the painter, the spurt and the sound, the
// proxy on "noCollision", and one skin that is a slab 0.2 m thick (its front drawn from the
// left half of the blood texture, its back from the right half), so a shot straight through
// it leaves an entry and an exit hole at texture coordinates worked out by hand.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/scene_test.h"
#include "zombies/gore/blood_effects.h"
#include "zombies/gore/bloody_hole_sfx.h"
#include "zombies/gore/region_handlers.h"

namespace dm::test {

// Stamp s has alpha 40 (s + 1) and colour (200, 20 s, 20), so a painted pixel tells which.
inline std::shared_ptr<PixelImage> testStampAtlas() {
  auto atlas = std::make_shared<PixelImage>();
  atlas->width = atlas->height = 64;
  atlas->channels = 4;
  atlas->pixels.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int s = (x >= 32 ? 1 : 0) + (y >= 32 ? 2 : 0);
      std::uint8_t* p = &atlas->pixels[(y * 64 + x) * 4];
      p[0] = 200;
      p[1] = static_cast<std::uint8_t>(20 * s);
      p[2] = 20;
      p[3] = static_cast<std::uint8_t>(40 * (s + 1));
    }
  return atlas;
}

inline std::shared_ptr<PixelImage> testGrey() {
  auto grey = std::make_shared<PixelImage>();
  grey->width = grey->height = 1024;
  grey->channels = 3;
  grey->pixels.assign(1024 * 1024 * 3, 128);
  return grey;
}

// The slab: front face at z = +0.1 (u 0 to 0.5), back face at z = -0.1 (u 0.5 to 1), both
// 1 m square about the object's origin.
inline std::shared_ptr<Mesh> slabMesh() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{-0.5f, -0.5f, 0.1f}, {0.5f, -0.5f, 0.1f}, {0.5f, 0.5f, 0.1f}, {-0.5f, 0.5f, 0.1f},
                  {-0.5f, -0.5f, -0.1f}, {0.5f, -0.5f, -0.1f}, {0.5f, 0.5f, -0.1f}, {-0.5f, 0.5f, -0.1f}};
  m->uvs = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
  m->normals.assign(8, glm::vec3(0, 0, 1));
  m->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
  return m;
}

class GoreTest : public ::testing::Test {
 protected:
  SceneTest scene;
  World& world = scene.world();
  SceneObject* root = nullptr;
  SceneObject* skin = nullptr;
  BloodyHoleSFX* painter = nullptr;
  BloodySpurtSFX* spurt = nullptr;
  BloodySoundSFX* sound = nullptr;
  std::map<std::string, int> spawned;  // effect templates by name

  void SetUp() override {
    for (const char* name : {"bulletA", "bulletB", "spurtA", "spurtB", "trail"})
      world.templates().define(name, [this, name](World& w) -> SceneObject& {
        ++spawned[name];
        return w.create(name);
      });
    World::Batch batch(world);
    root = &world.create("Zombie");
    root->setPosition({0, 1, 0});
    painter = &root->add<BloodyHoleSFX>();
    spurt = &root->add<BloodySpurtSFX>();
    spurt->bulletImpacts = {"bulletA", "bulletB"};
    spurt->spurtImpacts = {"spurtA", "spurtB"};
    sound = &root->add<BloodySoundSFX>();
    sound->fleshImpacts = {{"flesh1", 0.2f}, {"flesh2", 0.2f}};
    sound->fatalImpacts = {{"fatal1", 0.4f}, {"fatal2", 0.4f}};
    painter->tspurt = testStampAtlas();
    painter->grayTex = testGrey();
    SceneObject& proxy = world.create("Proxy", root);
    proxy.setLayer(layerNamed("noCollision"));
    proxy.add<MeshCollider>();
    proxy.add<RigidBody>().setKinematic(true);
    painter->fakeObject = &proxy;
    skin = &world.create("Skin", root);
    auto& look = skin->add<MeshRenderer>();
    look.shape = ShapeKind::Mesh;
    look.mesh = slabMesh();
    look.material.name = "zombie torso external";
  }

  // A region object under the root with its handler.
  template <class H>
  H& region(const std::string& name) {
    World::Batch batch(world);
    SceneObject& o = world.create(name, root);
    H& h = o.add<H>();
    h.skinsToCheckImpact = {skin};
    return h;
  }

  // A shot straight into the slab's front at world (x, y) from the root.
  static void shoot(BaseHandler& h, float x, float y) {
    h.ImpactHandler({x, 1.0f + y, 0.1f}, {0, 0, -1}, {0, 0, 1}, false);
  }

  const std::uint8_t* texel(int x, int y) const {
    return &painter->picture()->pixels()[(static_cast<std::size_t>(y) * 1024 + x) * 3];
  }
};

}  // namespace dm::test
