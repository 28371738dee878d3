/*
 * Deals steady damage to whatever stays inside the trigger while setOn holds, with particles and a
 * looping sound to match. Each stay callback picks blood or sparks by the struck object's tag and
 * delivers that step's share of the damage. Leaving the trigger or clearing setOn goes through
 * quiet, which stops both particle groups and the sound.
 */
#include "player/trigger_damage.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/effects.h"
#include "engine/physics/collider.h"
#include "packages/zombieai/ai_agent.h"
#include "player/raycast_fire.h"

namespace dm {

namespace {
// Without a parent the list ends up empty, and setRate then has nothing to change.
void collect(const ObjectRef& parent, std::vector<Ref<ParticleSystem>>& out) {
  out.clear();
  if (!parent) return;
  std::vector<ParticleSystem*> found;
  parent->getAllInChildren<ParticleSystem>(found, true);
  for (ParticleSystem* p : found) out.emplace_back(p);
}
}  // namespace

void triggerdamage::reflect(TypeBuilder<triggerdamage>& t) {
  t.field("damage", &triggerdamage::damage);
  t.field("particles", &triggerdamage::particles);
  t.field("bloodparticles", &triggerdamage::bloodparticles);
  t.field("myAudioSource", &triggerdamage::myAudioSource);
  t.field("setOn", &triggerdamage::setOn);
}

void triggerdamage::setRate(const std::vector<Ref<ParticleSystem>>& systems, float rate) {
  for (const Ref<ParticleSystem>& p : systems)
    if (p) p->emissionRate = rate;
}

void triggerdamage::quiet() {
  if (myAudioSource) myAudioSource->stop();
  setRate(sparks_, 0.0f);
  setRate(blood_, 0.0f);
}

void triggerdamage::startSound() {
  AudioSource* source = myAudioSource.get();
  // Stay callbacks repeat while contact lasts, so a source already playing is left alone;
  // otherwise the loop would start over each time.
  if (!source || source->isPlaying()) return;
  source->clip = impactsound;
  source->loop = true;
  source->volume = 1.0f;
  source->play();
}

void triggerdamage::onStart() {
  collect(particles, sparks_);
  collect(bloodparticles, blood_);
  if (myAudioSource) myAudioSource->stop();
}

void triggerdamage::onFrame() {
  // Covers switching off with nothing inside, when no stay callback comes to do it.
  if (!setOn) quiet();
}

void triggerdamage::onTriggerStay(Collider& other) {
  if (!setOn) {
    quiet();
    return;
  }
  // Makes damage a rate per second: 50 with a step of 0.02 s gives 1 per step.
  const float blow = damage * clock().physicsStepTime();
  SceneObject& struck = other.object();
  if (struck.hasTag("flesh")) {
    setRate(blood_, kEmission);
    startSound();
    struck.sendUpwards("Damage", MessageArg(blow));
    return;
  }
  setRate(sparks_, kEmission);
  startSound();
  if (struck.hasTag("Zombie"))
    if (AiAgent* agent = struck.getInParent<AiAgent>())
      agent->Damage(static_cast<int>(blow), AttackerKind::Player, nullptr, raycastfire::kRagdollForce);
}

// Another collider may still be inside; its next stay callback starts the effects again.
void triggerdamage::onTriggerExit(Collider&) { quiet(); }

}  // namespace dm
