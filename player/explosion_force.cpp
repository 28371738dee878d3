#include "player/explosion_force.h"

#include <string>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_agent.h"

namespace dm {

namespace {

constexpr float kUpwardsModifier = 3.0f;  // the push comes from below the centre: things are thrown up
constexpr int kRagdollForce = 100;

// The explosion sound heard last in the scene. Every effect is a fresh copy of its template with
// the template's own list, so the list alone cannot keep two bangs in a row from sounding alike.
struct LastExplosionSound : Subsystem {
  explicit LastExplosionSound(World&) {}
  std::string clip;
};

std::vector<Collider*>& scratch() {
  static std::vector<Collider*> colliders;
  return colliders;
}

}  // namespace

void explosionForce::reflect(TypeBuilder<explosionForce>& t) {
  t.field("radius", &explosionForce::radius);
  t.field("power", &explosionForce::power);
  t.field("waitTime", &explosionForce::waitTime);
  t.field("damage", &explosionForce::damage);
}

void explosionForce::onStart() {
  SceneObject& self = object();
  self.setEulerAngles(myrotation);
  world().remove(self, waitTime);
  playExplosionSound(*this, explodeSounds);

  const glm::vec3 centre = self.position();
  std::vector<Collider*>& found = scratch();
  world().subsystem<PhysicsWorld>().overlapSphere(centre, radius, kAllLayers, found);
  const int hurt = static_cast<int>(damage);
  for (Collider* collider : found) {
    SceneObject& struck = collider->object();
    if (RigidBody* body = struck.get<RigidBody>()) body->addExplosionForce(power, centre, radius, kUpwardsModifier);
    if (struck.hasTag("Zombie"))
      if (AiAgent* agent = struck.getInParent<AiAgent>()) agent->Damage(hurt, AttackerKind::Player, nullptr, kRagdollForce);
  }
}

void playExplosionSound(Component& by, std::vector<AudioClip>& sounds) {
  const std::size_t count = sounds.size();
  if (count < 2) {
    by.world().errorOnce("explosionForce.sounds", "an explosion effect has fewer than two explosion sounds, so it stays "
                                                  "silent; give its explodeSounds two or more clips");
    return;
  }
  std::string& last = by.world().subsystem<LastExplosionSound>().clip;
  for (std::size_t k = 1; k < count; ++k)
    if (sounds[k].name == last) std::swap(sounds[0], sounds[k]);
  const auto i = static_cast<std::size_t>(by.random().range(1, static_cast<int>(count)));
  std::swap(sounds[0], sounds[i]);  // the one played now waits at 0, out of the next draw
  const AudioClip& clip = sounds[0];
  last = clip.name;
  if (AudioSource* voice = by.object().get<AudioSource>()) {
    voice->pitch = 0.9f + 0.1f * by.random().value();
    voice->playOneShot(clip);
  } else {
    playClipAt(by.world(), clip, by.object().position());
  }
}

}  // namespace dm
