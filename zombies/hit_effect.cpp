#include "zombies/hit_effect.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "packages/zombieai/ai_agent.h"
#include "player/effect_pool.h"
#include "zombies/kill_book.h"
#include "zombies/zombie_script.h"

namespace dm {

namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void HitEffect::onActivate() {
  agent_ = object().getInParent<AiAgent>();
  audio_ = object().getInParent<AudioSource>();
}

void HitEffect::onStart() {
  if (!keepPopupReady) return;
  EffectPool::of(world()).keepReady(popupName(), 1);
  popupAsked_ = true;
}

void HitEffect::onRemove() {
  if (!popupAsked_) return;
  if (auto* pool = world().findSubsystem<EffectPool>()) pool->keepReady(popupName(), -1);
}

SceneObject& HitEffect::zombieRoot() {
  if (SceneObject* p = Parent.get()) return *p;
  // A melee blow sets no Parent: the zombie is the tree its agent sits on.
  if (const AiAgent* a = agent_.get()) return a->object();
  return object().root();
}

void HitEffect::GotHit() {
  // A blast among a crowd reports a dozen hits at once: the popups are reused, not made anew.
  EffectPool::of(world()).take(popupName(), object().position(), kNoRotation);
  const AiAgent* a = agent_.get();
  if (!a) {
    world().errorOnce("HitEffect.agent." + object().name(),
                      "HitEffect on \"" + object().name() +
                          "\": no AiAgent on the zone or above it, so its hits never find the zombie dead");
    return;
  }
  if (a->health > 0) return;
  SceneObject& zombie = zombieRoot();
  // The first report on the corpse takes it away and books it; later ones (the rest of a
  // shotgun's pellets) only show their points.
  KillBook& book = world().subsystem<KillBook>();
  if (!book.firstReportOnCorpse(zombie)) return;
  if (head) {
    EffectPool::of(world()).take("headeffect", glm::vec3(0.0f), kNoRotation);
    if (AudioSource* s = audio_.get(); s && headshot.valid()) s->playOneShot(headshot);
  }
  world().remove(zombie, book.corpseRemovalDelay(kBodyRemovalDelay));
  if (ZombieScript* script = zombie.get<ZombieScript>()) script->DestroyHead();
}

void HitEffect::reflect(TypeBuilder<HitEffect>& t) {
  t.field("head", &HitEffect::head);
  t.field("Parent", &HitEffect::Parent);
  t.field("keepPopupReady", &HitEffect::keepPopupReady);
  t.op("GotHit", &HitEffect::GotHit);
}

}  // namespace dm
