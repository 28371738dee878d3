// MetalBarrel: an explosive drum. A bullet ray (DestroyTheBarrel), a tap, bullet objects wearing
// its Health down, or a piece of another barrel's debris sets it burning; BurningTime later it
// bursts (Crushing): it vanishes, throws its chunks, blasts the heads around it into
// "KilledByBarrel", slows the game for half a second and lets its light die away.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Collider;
class MeshRenderer;
class RigidBody;

// Damage the blast deals to each zombie head within its reach.
inline constexpr int kBarrelBlastDamage = 300;
// The burst's slow motion: this running scale for this many seconds of game time.
inline constexpr float kBurstTimeScale = 0.5f;
inline constexpr float kBurstSlowSeconds = 0.5f;

class MetalBarrel : public Component {
  DM_COMPONENT(MetalBarrel)
 public:
  float BlastRadius = 10.0f;
  bool exploded = false;
  std::vector<ObjectRef> Chunks;  // hidden debris with rigid bodies, tagged "BarrelChunk"
  float BurningTime = 3.0f;
  int Health = 100;
  float ExplosionForce = 200.0f;
  float ChunksRotation = 20.0f;
  bool BreakByClick = true;
  bool DestroyAfterTime = true;
  float time = 5.0f;
  ObjectRef ExpLight;
  ObjectRef FireFX;
  bool AutoDestroy = true;
  float AutoDestTime = 0.5f;
  ObjectRef BurstFX;  // the bang, fireball, smoke and shake: hidden until the burst shows it

  void onStart() override;
  void onTap() override;
  void onContact(const Contact& contact) override;
  void onPhysicsStep() override;
  void onDeactivate() override;

  void DestroyTheBarrel();
  void Crushing();
  void DestructObject();

  // FireFX shows while it burns.
  bool burning() const;

  static void reflect(TypeBuilder<MetalBarrel>& t);

 private:
  void ignite();
  void setBurning();
  void throwChunk(SceneObject& chunk);
  Routine SlowMotion();

  Ref<MeshRenderer> look_;  // the drum: once it is off, the barrel has burst
  bool burning_ = false;  // stands in for FireFX when the scene gave none
  bool slowing_ = false;  // this barrel's slow motion is still to be lifted
};

}  // namespace dm
