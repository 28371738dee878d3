/*
 * Spends a grenade from a count kept by another component, then throws it from a coroutine. The
 * count is reached through reflection, by type and field name, so this code needs no definition of
 * the selector. A throw checks the arm and the count, takes one grenade, starts Launch and plays
 * the clip; Launch later spawns the copy and pushes it.
 */
#include "player/throw_grenade.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/media/ui.h"
#include "engine/physics/rigid_body.h"

namespace dm {

namespace {

constexpr const char* kPlayerName = "playerController";
constexpr const char* kSelectorType = "weaponselector";
constexpr const char* kGrenadeCount = "grenade";
constexpr float kLift = 0.25f;  // of the throw's force, upward: a lob, not a line drive

}  // namespace

void throwgrenade::reflect(TypeBuilder<throwgrenade>& t) {
  t.field("throwforce", &throwgrenade::throwforce);
  t.field("ejectdelay", &throwgrenade::ejectdelay);
  t.field("projectile", &throwgrenade::projectile);
  t.field("myAudioSource", &throwgrenade::myAudioSource);
  t.field("totalGrenades", &throwgrenade::totalGrenades);
  t.field("player", &throwgrenade::player);
  t.message("throwstuff", &throwgrenade::throwstuff);
}

void throwgrenade::onCreate() {
  findInventory();
  animation_ = object().get<AnimationPlayer>();
}

void throwgrenade::onStart() { refreshCount(); }

// An inventory already set is kept. Otherwise the player's components are searched by type name;
// finding none leaves it empty, and throwstuff calls this again on the next throw.
void throwgrenade::findInventory() {
  if (inventory.get()) return;
  if (!player.get()) player = world().findAny(kPlayerName);
  if (const SceneObject* p = player.get())
    for (const auto& c : p->components())
      if (c->type().name() == kSelectorType) inventory = c.get();
}

// A missing selector, a missing field and a value that is not an int all read as 0, which
// throwstuff treats as having nothing to throw.
int throwgrenade::grenades() const {
  const Component* selector = inventory.get();
  const Field* field = selector ? selector->type().findField(kGrenadeCount) : nullptr;
  if (!field) return 0;
  const Value v = field->get(*selector, 0);
  return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
}

void throwgrenade::setGrenades(int count) {
  Component* selector = inventory.get();
  if (const Field* field = selector ? selector->type().findField(kGrenadeCount) : nullptr)
    field->set(*selector, 0, Value(count));
}

void throwgrenade::refreshCount() {
  if (Text* text = totalGrenades.get()) text->text = std::to_string(grenades());
}

void throwgrenade::throwstuff() {
  if (!player.get()) player = world().findAny(kPlayerName);
  findInventory();
  if (!inventory.get()) {
    world().errorOnce("throwgrenade.inventory", "the grenade arm has no weaponselector to count grenades from, so it "
                                                "throws nothing; set its inventory or name the player \"playerController\"");
    return;
  }
  const AnimationPlayer* arm = animation_.get();
  // The playing clip doubles as the limit on how fast throws follow each other. An arm without an
  // AnimationPlayer is limited by the count alone.
  if ((arm && arm->isPlaying()) || grenades() <= 0) return;
  // Paid as the throw begins, not when the grenade leaves: with 3 held, the text shows 2 while
  // Launch is still waiting.
  setGrenades(grenades() - 1);
  refreshCount();
  start(Launch(ejectdelay));
  if (AudioSource* voice = myAudioSource.get(); voice && throwSound.valid()) {
    voice->pitch = 0.9f + 0.1f * random().value();
    voice->playOneShot(throwSound);
  }
  if (AnimationPlayer* a = animation_.get()) a->play(kThrowClip);
  refreshCount();
}

Routine throwgrenade::Launch(float wait) {
  co_await seconds(wait);
  // The pose is read after the wait, so the grenade leaves from where the arm is by then.
  SceneObject& arm = object();
  SceneObject* copy = projectile.empty() ? nullptr : world().spawn(projectile, arm.position(), arm.rotation());
  if (!copy) co_return;
  // Held as a Ref across the frame's wait, since the copy may be gone when the coroutine resumes.
  const Ref<SceneObject> thrown = copy;
  co_await nextFrame();
  // With throwforce 200 the push is 200 forward and 50 up, about 14 degrees above the arm's
  // forward.
  if (SceneObject* g = thrown.get())
    if (RigidBody* body = g->get<RigidBody>())
      // Along the arm's forward (-Z in its own axes) and a quarter of that up.
      body->addRelativeForce({0.0f, throwforce * kLift, -throwforce});
}

}  // namespace dm
