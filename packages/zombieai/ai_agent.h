// AiAgent: the zombie's mind and health, on its root object. It senses the player (sight cone
// and range, shots within earshot, anyone right up close), chases on the navigation mesh
// through its NavAgent, winds up and lands blows on the player's PlayerDamageReceiver,
// staggers and blocks when hurt, and dies as a ragdoll or with its death animation. Fires
// LeavesPlay and then DeathEvent on its first death only; the body stays until the game
// removes it. Offers the operations "Damage" (int) and "Alert".
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "packages/zombieai/ai_schedule.h"
#include "packages/zombieai/zombie_kind.h"

namespace dm {

class AiDirector;
class AnimationPlayer;
class NavAgent;
class RigidBody;

// Who dealt a blow.
enum class AttackerKind : std::uint8_t { Player, Zombie, World };

class AiAgent : public Component {
  DM_COMPONENT(AiAgent)
 public:
  bool bat = false;         // true: keeps the StartingHealth it was built with (the spawner leaves it)
  int StartingHealth = 100;
  ObjectRef DeathParticles;  // shown when it dies
  ZombieKind kind;
  // Falls as a ragdoll when its figure has rigid bodies (kinematic while it lives); otherwise,
  // or when this is off, plays its "death" clip or topples over along the blow.
  bool useRagdoll = true;
  // Metres per second of push each ragdoll part gets per unit of ragdoll force (a bullet's
  // 100 sends the body off at 3 m/s).
  float ragdollPush = 0.03f;
  float ragdollSettleTime = 4.0f;  // seconds of game time before the fallen body is frozen
  int health = 0;  // current health; StartingHealth once it starts (or is first hurt)
  Event LeavesPlay;  // on its first death, before it is marked dead: the spawner counts it here
  Event DeathEvent;  // on its first death, once it is marked dead

  // Takes `amount` off its health (less when it blocks) and dies at 0 or below. `attacker`,
  // when given, is where the blow came from; otherwise the player is, for the player's blows.
  void Damage(int amount, AttackerKind by, SceneObject* attacker, int ragdollForce);
  // A blow by the player with no attacker object and a ragdoll force of 100 (what every
  // weapon passes), for scene data and the console.
  void Damage(int amount);
  // Knows where the player is from now on.
  void Alert();
  // A noise at `point`; heard within the kind's hearing range × loudness.
  void hear(const glm::vec3& point, float loudness);

  bool isDead() const { return dead_; }
  bool alerted() const { return alerted_; }
  bool seesPlayer() const { return seesPlayer_; }
  AiState state() const { return schedule_->state; }
  const char* stateText() const { return stateName(schedule_->state); }
  int blowsLanded() const { return blowsLanded_; }
  int blowsMissed() const { return blowsMissed_; }

  void onActivate() override;
  void onDeactivate() override;
  void onStart() override;
  void onFrame() override;
  void onRemove() override;

  static void reflect(TypeBuilder<AiAgent>& t) {
    t.field("bat", &AiAgent::bat);
    t.field("StartingHealth", &AiAgent::StartingHealth);
    t.field("DeathParticles", &AiAgent::DeathParticles);
    t.field("useRagdoll", &AiAgent::useRagdoll);
    t.field("ragdollPush", &AiAgent::ragdollPush);
    t.field("ragdollSettleTime", &AiAgent::ragdollSettleTime);
    t.field("health", &AiAgent::health);
    t.op("Damage", static_cast<void (AiAgent::*)(int)>(&AiAgent::Damage));
    t.op("Alert", &AiAgent::Alert);
  }

 private:
  friend class AiDirector;

  void ensureHealth();
  void checkKind();
  void becomeAlerted();
  void die(const glm::vec3& blowDirection, int ragdollForce);
  void selectSchedule();
  void startSchedule(AiState state);
  void startTask();
  bool runTask(float dt);  // true when the task is done
  void sense();
  bool canSee(SceneObject& player) const;
  bool inReach(const SceneObject& player) const;
  bool playerAvailable();
  glm::vec3 blowDirection(AttackerKind by, const SceneObject* attacker);
  bool blocks(const glm::vec3& blowDirection) const;
  void faceToward(const glm::vec3& point, float dt);
  void chasePlayer(const SceneObject& player);
  void stopMoving();
  void animate(const char* clip);
  void startFall();
  bool fall(float dt);
  void freezeBody();

  AiDirector* director_ = nullptr;
  Ref<NavAgent> nav_;
  Ref<AnimationPlayer> animation_;
  const AiSchedule* schedule_ = &scheduleFor(AiState::Idle);
  int task_ = 0;
  float taskTimer_ = 0.0f;
  unsigned conditions_ = 0;
  float phase_ = -1.0f;  // in [0, 1): where in each sense and replan interval this agent falls
  float senseTimer_ = 0.0f;
  float replanTimer_ = 0.0f;
  glm::vec3 goal_{0.0f};  // where the last path request went
  bool goalSet_ = false;
  double staggerImmuneUntil_ = 0.0;  // game time
  bool healthSet_ = false;
  bool alerted_ = false;
  bool announced_ = false;  // has turned toward the player once already
  bool seesPlayer_ = false;
  bool dying_ = false;  // first death under way: later entries repeat nothing
  bool dead_ = false;
  int blowsLanded_ = 0;
  int blowsMissed_ = 0;
  // The death: the blow's push, the fall's start and end, the ragdoll parts.
  glm::vec3 fallDirection_{0.0f, 0.0f, 1.0f};
  int ragdollForce_ = 0;
  glm::quat fallFrom_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat fallTo_{1.0f, 0.0f, 0.0f, 0.0f};
  enum class FallKind : std::uint8_t { Pending, Topple, Animation, Ragdoll } fallKind_ = FallKind::Pending;
  std::vector<Ref<RigidBody>> ragdoll_;
};

}  // namespace dm
