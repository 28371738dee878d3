#include "zombies/zombie_script.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "packages/zombieai/ai_agent.h"
#include "zombies/kill_book.h"

namespace dm {

namespace {

// DestroyHead knocks the head off when a draw from 0 to 3 gives this: one kill in four.
constexpr int kHeadOffDraw = 2;
constexpr int kHeadOffDraws = 4;

bool hidden(const ObjectRef& piece) {
  const SceneObject* o = piece.get();
  return !o || !o->activeSelf();
}

void hide(const ObjectRef& piece) {
  if (SceneObject* o = piece.get()) o->setActive(false);
}

}  // namespace

void ZombieScript::onCreate() {
  // The agent shows its own DeathParticles when it sets up the dead zombie.
  if (AiAgent* agent = object().get<AiAgent>(); agent && !agent->DeathParticles.get()) agent->DeathParticles = DeathParticles;
}

void ZombieScript::DestroyHead() {
  if (random().range(0, kHeadOffDraws) == kHeadOffDraw && !Parts.empty()) hide(head);
  if (SceneObject* b = Breakable.get()) b->setActive(true);
  if (SceneObject* h = ParentToHide.get()) h->setActive(false);
  bookKill(world(), object(), KillCause::HitZone);
}

void ZombieScript::DestroyZombie() {
  if (Parts.empty()) return;
  hide(Parts[static_cast<std::size_t>(random().range(0, static_cast<int>(Parts.size())))]);
  // A piece missing from a short list counts as still there: its partner stays.
  for (std::size_t second = 2; second < Parts.size(); second += 2)
    if (second <= 6 && Parts[second].get() && hidden(Parts[second])) hide(Parts[second - 1]);
}

void ZombieScript::reflect(TypeBuilder<ZombieScript>& t) {
  t.field("DeathParticles", &ZombieScript::DeathParticles);
  t.field("head", &ZombieScript::head);
  t.field("Parts", &ZombieScript::Parts);
  t.field("Breakable", &ZombieScript::Breakable);
  t.field("ParentToHide", &ZombieScript::ParentToHide);
  t.op("DestroyHead", &ZombieScript::DestroyHead);
  t.op("DestroyZombie", &ZombieScript::DestroyZombie);
}

}  // namespace dm
