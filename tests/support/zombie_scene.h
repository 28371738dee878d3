// The zombie scene for tests: a yard with physics, a tagged player with a stand-in health and
// the aim list, the three popup templates (counted as they show), and zombies built as
// the game's templates are: a root with its agent, ZombieScript and voice; head and torso
// zones carrying HitEffect (the head also Head); a two-piece arm tagged "Zombie" with no zone;
// each part a kinematic body so triggers see it.
#pragma once

#include <map>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/player_damage_receiver.h"
#include "player/find_closest.h"
#include "tests/support/scene_test.h"
#include "zombies/head.h"
#include "zombies/hit_effect.h"
#include "zombies/zombie_script.h"

namespace dm::test {

class ZombieScene : public SceneTest {
 public:
  SceneObject* player = nullptr;
  StandInPlayerHealth* health = nullptr;
  FindClosest* aim = nullptr;
  // Popups of a template showing now. The fixture's copies never hide, so each hit the zones
  // showed is one (copies made ahead for the zones wait hidden and are not counted).
  int shown(const std::string& name) {
    int n = 0;
    world().forEachObject([&](SceneObject& o) {
      const std::string& on = o.name();
      if (o.activeSelf() && on.size() > name.size() && on.compare(0, name.size(), name) == 0 &&
          on.find_first_not_of("0123456789", name.size()) == std::string::npos)
        ++n;
    });
    return n;
  }

  ZombieScene() {
    World& w = world();
    w.log().setEcho(false);
    w.subsystem<PhysicsWorld>();
    for (const char* name : {"headpoints", "bodypoints", "headeffect"})
      w.templates().define(name, [name](World& nw) -> SceneObject& { return nw.create(name); });
    World::Batch batch(w);
    player = &make("Player");
    player->setTag("Player");
    player->setPosition({0.0f, 0.0f, 30.0f});
    health = &player->add<StandInPlayerHealth>();
    aim = &player->add<FindClosest>();
  }

  // A zombie standing at `at` with `startingHealth`.
  SceneObject& zombie(glm::vec3 at = {0.0f, 0.0f, 0.0f}, int startingHealth = 100) {
    World::Batch batch(world());
    SceneObject& root = make("Zombie" + std::to_string(++zombies_));
    root.setPosition(at);
    root.add<AiAgent>().StartingHealth = startingHealth;
    root.add<AudioSource>();
    auto& script = root.add<ZombieScript>();
    auto part = [&](const char* name, SceneObject& parent, glm::vec3 local, HitEffect** zone) -> SceneObject& {
      SceneObject& p = make(name, &parent);
      p.setLocalPosition(local);
      p.setTag("Zombie");
      p.add<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
      auto& body = p.add<RigidBody>();
      body.isKinematic = true;
      body.useGravity = false;
      if (zone) *zone = &p.add<HitEffect>();
      return p;
    };
    HitEffect* headZone = nullptr;
    HitEffect* torsoZone = nullptr;
    SceneObject& head = part("Head", root, {0.0f, 1.7f, 0.0f}, &headZone);
    headZone->head = true;
    headZone->headshot = {"headshot", 0.5f};
    head.add<Head>();
    part("Torso", root, {0.0f, 1.2f, 0.0f}, &torsoZone);
    SceneObject& arm = part("UpperArmLeft", root, {-0.3f, 1.3f, 0.0f}, nullptr);
    part("LowerArmLeft", arm, {0.0f, -0.3f, 0.0f}, nullptr);
    script.head = &head;
    for (int i = 0; i < 7; ++i) script.Parts.emplace_back(&make("Part" + std::to_string(i), &root));
    return root;
  }

  static HitEffect& zone(SceneObject& zombie, const char* part) { return *zombie.findDescendant(part)->get<HitEffect>(); }
  static AiAgent& agent(SceneObject& zombie) { return *zombie.get<AiAgent>(); }
  int key(std::string_view k) { return world().store().getInt(k); }
  bool played(const char* clip) {
    for (const SoundEvent& e : world().audio().history())
      if (e.clip.name == clip) return true;
    return false;
  }

 private:
  int zombies_ = 0;
};

}  // namespace dm::test
