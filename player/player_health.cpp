/*
 * Turns two kinds of zombie contact into one stream of blows. Blows from the AI package and
 * touches felt by the trigger both end in DamagePlayer, which lowers the number, redraws it,
 * passes the blow to the controller and then raises the events. The enter and exit handlers share
 * a list keyed by each zombie's root object, so several colliders of one figure count as one
 * touch.
 */
#include "player/player_health.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "engine/physics/collider.h"
#include "mission/game_play.h"
#include "packages/zombieai/ai_agent.h"
#include "player/player_controller.h"

namespace dm {

namespace {
// What a zombie brushing against the player costs, percent.
constexpr int kTouchDamage = 2;
}  // namespace

void VerdelAIPlayerHealth::onStart() { controller = object().get<playercontroller>(); }

// The health is lowered and shown before DamageEvent is raised, so listeners read the new value.
// From 100, a blow of 30 shows "70 %".
void VerdelAIPlayerHealth::DamagePlayer(int amount) {
  CurrentHealth -= amount;
  if (Text* t = Health.get()) t->text = std::to_string(CurrentHealth) + " %";
  if (playercontroller* c = controller.get())
    c->Damage(static_cast<float>(amount));
  else
    world().errorOnce("VerdelAIPlayerHealth.controller",
                      "VerdelAIPlayerHealth on " + object().name() +
                          ": no playercontroller on the object; blows lower the health only");
  DamageEvent.invoke();
  if (CurrentHealth <= 0) PlayerDeath();
}

void VerdelAIPlayerHealth::PlayerDeath() { DeathEvent.invoke(); }

void VerdelAIPlayerHealth::ZombieHit(int damage, SceneObject&) { DamagePlayer(damage); }

void VerdelAIPlayerHealth::onTriggerEnter(Collider& other) {
  if (!other.object().hasTag("Zombie")) return;
  // A fallen zombie's body and its flying parts are no threat.
  if (const AiAgent* agent = other.object().getInParent<AiAgent>(); agent && agent->isDead()) return;
  // A zombie removed while touching leaves an entry whose reference is empty; such entries are
  // dropped here, before the search.
  std::erase_if(touching_, [](const Touching& t) { return !t.zombie.get(); });
  SceneObject& zombie = other.object().root();
  for (Touching& t : touching_)
    if (t.zombie.get() == &zombie) {
      // A torso and then an arm entering give parts = 2 for a single charge of 2 percent.
      ++t.parts;
      return;
    }
  touching_.push_back({&zombie, 1});
  DamagePlayer(kTouchDamage);
  GamePlay* game = GamePlay::instance.get();
  if (SceneObject* blood = game ? game->bloodTexture.get() : nullptr) blood->setActive(true);
}

// There is no test for a dead agent here, so a zombie that fell while touching still gives up its
// entry.
void VerdelAIPlayerHealth::onTriggerExit(Collider& other) {
  if (!other.object().hasTag("Zombie")) return;
  const SceneObject* zombie = &other.object().root();
  for (auto t = touching_.begin(); t != touching_.end(); ++t)
    if (t->zombie.get() == zombie) {
      // The erase invalidates the iterator, which is harmless only because the loop is left
      // straight after.
      if (--t->parts <= 0) touching_.erase(t);
      return;
    }
}

void VerdelAIPlayerHealth::reflect(TypeBuilder<VerdelAIPlayerHealth>& t) {
  t.field("CurrentHealth", &VerdelAIPlayerHealth::CurrentHealth);
  t.field("Health", &VerdelAIPlayerHealth::Health);
  t.field("controller", &VerdelAIPlayerHealth::controller);
  t.op("DamagePlayer", &VerdelAIPlayerHealth::DamagePlayer);
  t.op("PlayerDeath", &VerdelAIPlayerHealth::PlayerDeath);
}

}  // namespace dm
