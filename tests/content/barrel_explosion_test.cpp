// A street barrel's burst is an explosion: each one shows its flash, fireball and smoke once,
// bangs with a sound other than the bang before it, and shakes a player near enough to feel it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/core/world.h"
#include "engine/media/audio_state.h"
#include "engine/media/effects.h"
#include "engine/physics/collider.h"
#include "tests/support/scene_test.h"
#include "zombies/metal_barrel.h"

namespace dm {
namespace {

// Stands in for the player's camera: counts the kicks a shake sends it.
class KickCounter : public Component {
  DM_COMPONENT(KickCounter)
 public:
  int kicks = 0;
  void dorecoil(float) { ++kicks; }
  static void reflect(TypeBuilder<KickCounter>& t) { t.message("dorecoil", &KickCounter::dorecoil); }
};

TEST(BarrelExplosion, EachBurstShowsItOnceBangsInTurnAndShakesOnlyAPlayerInReach) {
  struct Case {
    const char* name;
    float playerDistance;  // metres from the middle barrel
    bool shaken;
  };
  const Case cases[] = {{"a player beside the chain", 4.0f, true}, {"a player down the street", 40.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SceneTest t;
    World& w = t.world();
    content::registerContent(w);
    SceneObject& ground = t.make("Ground");
    ground.setPosition({0.0f, -0.5f, 0.0f});
    ground.add<BoxCollider>().size = {200.0f, 1.0f, 200.0f};
    SceneObject& player = t.make("Player");
    player.setTag("Player");
    player.setPosition({c.playerDistance, 0.0f, 0.0f});
    auto& camera = player.add<KickCounter>();

    std::vector<MetalBarrel*> chain;
    for (int i = 0; i < 3; ++i) {
      SceneObject* b = w.spawn("Barrel", {0.0f, 0.0f, 3.0f * static_cast<float>(i - 1)}, {1.0f, 0.0f, 0.0f, 0.0f});
      ASSERT_NE(b, nullptr);
      chain.push_back(b->get<MetalBarrel>());
      ASSERT_NE(chain.back()->BurstFX.get(), nullptr) << "the template gives each barrel its explosion";
    }
    t.frames(2);
    std::vector<const ParticleSystem*> looks;
    for (const MetalBarrel* b : chain) {
      ASSERT_FALSE(b->BurstFX.get()->activeSelf()) << "hidden until the burst";
      b->BurstFX.get()->getAllInChildren(looks, true);
    }
    ASSERT_EQ(looks.size(), 9u) << "a flash, a fireball and smoke a barrel";
    for (int i = 0; i < 3; ++i) {
      chain[static_cast<std::size_t>(i)]->DestroyTheBarrel();
      t.seconds(0.4);
    }
    // Bursts slow the game down, so step until the last has gone off (or long past its time).
    for (int f = 0; f < 600 && !chain.back()->exploded; ++f) t.frames(1);
    t.frames(30);

    std::vector<std::string> bangs;
    for (const SoundEvent& e : w.audio().history())
      if (e.clip.name.rfind("explosion_", 0) == 0) bangs.push_back(e.clip.name);
    ASSERT_EQ(bangs.size(), 3u) << "one bang a barrel";
    EXPECT_NE(bangs[1], bangs[0]);
    EXPECT_NE(bangs[2], bangs[1]);
    for (const ParticleSystem* p : looks) EXPECT_GT(p->emitted(), 0u) << p->object().name() << " thrown";
    for (std::size_t i = 0; i < looks.size(); i += 3)
      EXPECT_EQ(looks[i]->emitted(), 1u) << "the flash once, at its barrel's burst";
    if (c.shaken)
      EXPECT_GT(camera.kicks, 0);
    else
      EXPECT_EQ(camera.kicks, 0);
  }
}

}  // namespace
}  // namespace dm
