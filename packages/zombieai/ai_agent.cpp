#include "packages/zombieai/ai_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/zombieai/ai_director.h"
#include "packages/zombieai/player_damage_receiver.h"

namespace dm {

namespace {

// It stops this share of its reach short of where it last saw the player, so it halts in
// striking distance instead of walking into the player.
constexpr float kStopShareOfReach = 0.75f;
// The player more than this far above or below its feet is out of reach, whatever the flat
// distance (a player up a ladder).
constexpr float kReachHeight = 2.0f;
// Within this many reaches it notices the player whichever way it faces.
constexpr float kFeelReaches = 1.5f;
// Eyes above the feet, and where on the player it looks (metres).
constexpr float kEyeHeight = 1.6f;
constexpr float kPlayerChest = 1.0f;
// A new path is asked for only once the player has moved this far from the last goal (metres).
constexpr float kReplanMove = 0.5f;
// Beyond this distance from the player (metres) a zombie only keeps apart from the others; it
// steers round them by sampling velocities once it comes nearer. Down a long street nobody
// sees a far one sidestep, and sampling is what a bunched horde costs most.
constexpr float kAvoidanceRange = 20.0f;
constexpr float kFallSeconds = 0.7f;  // a topple from upright to flat
constexpr float kSmallestInterval = 0.02f;
constexpr int kRagdollForceOfWeapons = 100;

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

// --- Moments ---------------------------------------------------------------------------------

void AiAgent::onActivate() {
  director_ = &world().subsystem<AiDirector>();
  director_->add(*this);
  if (phase_ < 0.0f) phase_ = director_->nextPhase();
}

void AiAgent::onDeactivate() {
  if (director_) director_->remove(*this);
}

void AiAgent::onRemove() {
  if (director_) director_->remove(*this);
  director_ = nullptr;
}

void AiAgent::onStart() {
  checkKind();
  ensureHealth();
  nav_ = object().get<NavAgent>();
  animation_ = object().get<AnimationPlayer>();
  if (NavAgent* nav = nav_.get()) {
    nav->stoppingDistance = kind.reach * kStopShareOfReach;
    nav->speed = kind.walkSpeed;
  } else {
    world().errorOnce("AiAgent.nav." + object().name(),
                      "AiAgent on \"" + object().name() +
                          "\": no NavAgent on its object, so it cannot chase; it strikes only what walks into reach");
  }
  senseTimer_ = phase_ * kind.senseInterval;
  replanTimer_ = phase_ * kind.replanInterval;
  if (!dead_) startSchedule(AiState::Idle);
}

void AiAgent::onFrame() {
  const float dt = clock().frameTime;
  if (dt <= 0.0f) return;  // paused
  if (!dead_) {
    sense();
    conditions_ &= ~(kCondInReach | kCondPlayerGone);
    if (!playerAvailable())
      conditions_ |= kCondPlayerGone;
    else if (inReach(*director_->player()))
      conditions_ |= kCondInReach;
    if (conditions_ & schedule_->interrupts) selectSchedule();
  }
  if (runTask(dt)) {
    if (++task_ < schedule_->taskCount)
      startTask();
    else
      selectSchedule();
  }
  conditions_ &= ~kCondStaggered;
}

// --- Operations ------------------------------------------------------------------------------

void AiAgent::Damage(int amount, AttackerKind by, SceneObject* attacker, int ragdollForce) {
  if (amount < 0) {
    world().errorOnce("AiAgent.negativeDamage", "AiAgent: a damage of " + std::to_string(amount) +
                                                    " was ignored (damage is never negative; check the weapon's damage value)");
    return;
  }
  if (amount == 0) return;
  ensureHealth();
  const glm::vec3 from = blowDirection(by, attacker);
  int taken = amount;
  bool blocked = false;
  if (!dying_ && kind.blockChance > 0.0f && blocks(from) && random().value() < kind.blockChance) {
    taken = std::max(1, static_cast<int>(static_cast<float>(amount) * kind.blockDamageScale));
    blocked = true;
  }
  // A corpse keeps losing health; it bottoms out rather than wrapping round to full.
  health = static_cast<int>(std::max<long long>(static_cast<long long>(health) - taken, std::numeric_limits<int>::min()));
  if (health <= 0) {
    die(from, ragdollForce);
    return;
  }
  if (dying_) return;
  if (!alerted_) becomeAlerted();
  if (blocked) {
    animate("block");
  } else if (kind.staggerTime > 0.0f && schedule_->state != AiState::Stagger &&
             clock().gameTime >= staggerImmuneUntil_) {
    conditions_ |= kCondStaggered;
  }
}

void AiAgent::Damage(int amount) { Damage(amount, AttackerKind::Player, nullptr, kRagdollForceOfWeapons); }

void AiAgent::Alert() {
  if (!dying_ && !alerted_) becomeAlerted();
}

void AiAgent::hear(const glm::vec3& point, float loudness) {
  if (dying_ || alerted_ || !(loudness > 0.0f)) return;
  const float range = kind.hearingRange * loudness;
  const glm::vec3 d = point - object().position();
  if (glm::dot(d, d) <= range * range) becomeAlerted();
}

// --- Health and death ------------------------------------------------------------------------

void AiAgent::ensureHealth() {
  if (healthSet_) return;
  healthSet_ = true;
  if (StartingHealth > 0) {
    health = StartingHealth;
    return;
  }
  const int fallback = std::max(1, kind.minHealth);
  world().errorOnce("AiAgent.startingHealth." + object().name(),
                    "AiAgent on \"" + object().name() + "\": StartingHealth " + std::to_string(StartingHealth) +
                        " would have it born dead; it starts with " + std::to_string(fallback) +
                        " (set StartingHealth above 0)");
  health = fallback;
}

void AiAgent::die(const glm::vec3& blowDirection, int ragdollForce) {
  if (dying_) return;  // a corpse only loses health
  dying_ = true;
  LeavesPlay.invoke();
  dead_ = true;
  DeathEvent.invoke();
  fallDirection_ = blowDirection;
  ragdollForce_ = std::max(0, ragdollForce);
  if (!started()) nav_ = object().get<NavAgent>();  // killed before its first frame
  stopMoving();
  if (NavAgent* nav = nav_.get()) nav->setEnabled(false);  // the body no longer takes a place in the crowd
  if (SceneObject* particles = DeathParticles.get()) particles->setActive(true);
  startSchedule(AiState::Dead);
}

glm::vec3 AiAgent::blowDirection(AttackerKind by, const SceneObject* attacker) {
  const SceneObject* from = attacker;
  if (!from && by == AttackerKind::Player && director_) from = director_->player();
  glm::vec3 d = from ? flat(object().position() - from->position()) : glm::vec3(0.0f);
  if (glm::dot(d, d) < 1e-6f) d = -flat(object().forward());
  if (glm::dot(d, d) < 1e-6f) d = {0.0f, 0.0f, 1.0f};
  return glm::normalize(d);
}

bool AiAgent::blocks(const glm::vec3& blowDirection) const {
  const AiState s = schedule_->state;
  if (s == AiState::Attack || s == AiState::Stagger) return false;
  const glm::vec3 facing = flat(object().forward());
  if (glm::dot(facing, facing) < 1e-6f) return false;
  // A blow from within 60 degrees of where it faces: the blow travels against its facing.
  return glm::dot(-blowDirection, glm::normalize(facing)) > 0.5f;
}

// --- Senses ----------------------------------------------------------------------------------

void AiAgent::becomeAlerted() { alerted_ = true; }

void AiAgent::sense() {
  senseTimer_ -= clock().frameTime;
  if (senseTimer_ > 0.0f) return;
  senseTimer_ = std::max(senseTimer_ + kind.senseInterval, 0.0f);
  SceneObject* player = director_ ? director_->player() : nullptr;
  seesPlayer_ = player && canSee(*player);
  if (seesPlayer_ && !alerted_) becomeAlerted();
}

bool AiAgent::canSee(SceneObject& player) const {
  const glm::vec3 eye = object().position() + glm::vec3(0.0f, kEyeHeight, 0.0f);
  const glm::vec3 flatTo = flat(player.position() - object().position());
  const float flatDistance = glm::length(flatTo);
  if (flatDistance <= kind.reach * kFeelReaches) return true;
  if (flatDistance > kind.sightRange) return false;
  if (math::angle(flat(object().forward()), flatTo) > kind.sightCone * 0.5f) return false;
  PhysicsWorld* physics = world().findSubsystem<PhysicsWorld>();
  if (!physics) return true;
  const glm::vec3 to = player.position() + glm::vec3(0.0f, kPlayerChest, 0.0f) - eye;
  const float distance = glm::length(to);
  RayHit hit;
  if (distance < 1e-3f || !physics->raycast(eye, to / distance, distance, kAllLayers, hit)) return true;
  // The player's own shapes do not hide it, and a zombie looks past the rest of the horde (and
  // its own arms) rather than losing the player behind every shoulder.
  const SceneObject& struck = hit.object->root();
  return &struck == &player.root() || struck.get<AiAgent>() != nullptr;
}

bool AiAgent::inReach(const SceneObject& player) const {
  const glm::vec3 d = player.position() - object().position();
  return std::abs(d.y) <= kReachHeight && glm::dot(flat(d), flat(d)) <= kind.reach * kind.reach;
}

bool AiAgent::playerAvailable() {
  if (!director_ || !director_->player()) return false;
  const PlayerDamageReceiver* r = director_->receiver();
  return !r || r->alive();
}

// --- Schedules -------------------------------------------------------------------------------

void AiAgent::selectSchedule() {
  if (dead_) return startSchedule(AiState::Dead);
  if (conditions_ & kCondStaggered) return startSchedule(AiState::Stagger);
  if (!alerted_ || !playerAvailable()) return startSchedule(AiState::Idle);
  if (!announced_) {
    announced_ = true;
    if (!(conditions_ & kCondInReach)) return startSchedule(AiState::Alerted);
  }
  if (inReach(*director_->player())) return startSchedule(AiState::Attack);
  startSchedule(AiState::Chase);
}

void AiAgent::startSchedule(AiState state) {
  schedule_ = &scheduleFor(state);
  task_ = 0;
  conditions_ &= ~kCondStaggered;
  startTask();
}

void AiAgent::startTask() {
  switch (schedule_->tasks[task_]) {
    case AiTask::Idle:
      stopMoving();
      animate("idle");
      break;
    case AiTask::Face:
      stopMoving();
      taskTimer_ = kind.alertTime;
      break;
    case AiTask::Chase:
      goalSet_ = false;  // asks for a path at once
      animate(seesPlayer_ ? "run" : "walk");
      break;
    case AiTask::WindUp:
      stopMoving();
      animate("attack");
      taskTimer_ = kind.windUp;
      break;
    case AiTask::Strike:
      break;
    case AiTask::Cooldown:
      taskTimer_ = kind.cooldown;
      break;
    case AiTask::Stagger:
      stopMoving();
      animate("stagger");
      taskTimer_ = kind.staggerTime;
      break;
    case AiTask::Fall:
      // Bodies are thrown from the next frame, not from inside whatever dealt the blow (a
      // physics contact, another component's frame).
      fallKind_ = FallKind::Pending;
      taskTimer_ = 0.0f;
      break;
    case AiTask::LieStill:
      freezeBody();
      break;
  }
}

bool AiAgent::runTask(float dt) {
  const SceneObject* player = director_ ? director_->player() : nullptr;
  switch (schedule_->tasks[task_]) {
    case AiTask::Idle:
      return alerted_ && playerAvailable();
    case AiTask::Face:
    case AiTask::WindUp:
    case AiTask::Cooldown:
      if (player) faceToward(player->position(), dt);
      taskTimer_ -= dt;
      return taskTimer_ <= 0.0f;
    case AiTask::Chase:
      if (!player) return true;
      if (conditions_ & kCondInReach) return true;
      chasePlayer(*player);
      return false;
    case AiTask::Strike:
      if (player && inReach(*player)) {
        ++blowsLanded_;
        if (PlayerDamageReceiver* r = director_->receiver())
          r->ZombieHit(kind.damage, object());
        else
          world().errorOnce("AiAgent.receiver",
                            "AiAgent: a zombie's blow landed on a player with no PlayerDamageReceiver, so it hurt "
                            "nothing; add one to the \"Player\"-tagged object");
      } else {
        ++blowsMissed_;
      }
      return true;
    case AiTask::Stagger:
      taskTimer_ -= dt;
      if (taskTimer_ > 0.0f) return false;
      staggerImmuneUntil_ = clock().gameTime + kind.staggerRecovery;
      return true;
    case AiTask::Fall:
      return fall(dt);
    case AiTask::LieStill:
      return false;
  }
  return false;
}

// --- Moving ----------------------------------------------------------------------------------

void AiAgent::chasePlayer(const SceneObject& player) {
  NavAgent* nav = nav_.get();
  if (!nav) return;
  const float speed = seesPlayer_ ? kind.runSpeed : kind.walkSpeed;
  if (nav->speed != speed) {
    nav->speed = speed;
    animate(seesPlayer_ ? "run" : "walk");
  }
  replanTimer_ -= clock().frameTime;
  if (goalSet_ && replanTimer_ > 0.0f) return;
  if (replanTimer_ <= 0.0f) replanTimer_ = std::max(replanTimer_ + kind.replanInterval, 0.0f);
  const glm::vec3 target = player.position();
  const glm::vec3 away = target - object().position();
  nav->avoidance = glm::dot(away, away) < kAvoidanceRange * kAvoidanceRange;
  const glm::vec3 moved = target - goal_;
  const bool walking = nav->hasPath() || nav->pathPending();
  if (goalSet_ && walking && glm::dot(moved, moved) < kReplanMove * kReplanMove) return;
  goal_ = target;
  goalSet_ = true;
  if (!nav->setDestination(target))
    world().errorOnce("AiAgent.offmesh",
                      "AiAgent: the player is nowhere near the navigation mesh, so zombies wait where they stand "
                      "(check the scene's ground colliders)");
}

void AiAgent::stopMoving() {
  goalSet_ = false;
  if (NavAgent* nav = nav_.get()) {
    nav->resetPath();
    nav->avoidance = false;  // standing: nothing to steer; the chase turns it back on
  }
}

void AiAgent::faceToward(const glm::vec3& point, float dt) {
  const glm::vec3 d = flat(point - object().position());
  if (glm::dot(d, d) < 1e-6f) return;
  const glm::quat want = math::lookRotation(d);
  const glm::quat now = object().rotation();
  const float angle = math::angle(now, want);
  const float step = kind.turnSpeed * dt;
  if (angle < 1e-3f) return;
  object().setRotation(angle <= step ? want : math::slerp(now, want, step / angle));
}

void AiAgent::animate(const char* clip) {
  AnimationPlayer* a = animation_.get();
  if (a && a->find(clip)) a->play(clip);
}

// --- The fall --------------------------------------------------------------------------------

void AiAgent::startFall() {
  ragdoll_.clear();
  if (useRagdoll) {
    std::vector<RigidBody*> bodies;
    object().getAllInChildren(bodies);
    for (RigidBody* b : bodies) ragdoll_.emplace_back(b);
  }
  if (!ragdoll_.empty()) {
    fallKind_ = FallKind::Ragdoll;
    const glm::vec3 push = (fallDirection_ + glm::vec3(0.0f, 0.3f, 0.0f)) * (ragdollPush * static_cast<float>(ragdollForce_));
    for (const Ref<RigidBody>& r : ragdoll_) {
      RigidBody* b = r.get();
      b->setKinematic(false);
      b->wakeUp();
      b->addForce(push, ForceMode::VelocityChange);
    }
    return;
  }
  AnimationPlayer* a = animation_.get();
  if (a && a->find("death")) {
    fallKind_ = FallKind::Animation;
    a->play("death");
    return;
  }
  // No figure to throw and no clip: the whole body tips over about its feet, away from the blow.
  fallKind_ = FallKind::Topple;
  fallFrom_ = object().rotation();
  const glm::vec3 axis = glm::cross(math::kUp, fallDirection_);
  fallTo_ = glm::normalize(math::angleAxis(90.0f, glm::normalize(axis)) * fallFrom_);
}

bool AiAgent::fall(float dt) {
  taskTimer_ += dt;
  switch (fallKind_) {
    case FallKind::Pending:
      startFall();
      return false;
    case FallKind::Ragdoll: {
      bool resting = true;
      for (const Ref<RigidBody>& r : ragdoll_)
        if (const RigidBody* b = r.get(); b && !b->isSleeping()) resting = false;
      return resting || taskTimer_ >= ragdollSettleTime;
    }
    case FallKind::Animation: {
      const AnimationPlayer* a = animation_.get();
      return !a || !a->isPlaying("death");
    }
    case FallKind::Topple: {
      const float t = std::min(taskTimer_ / kFallSeconds, 1.0f);
      object().setRotation(math::slerp(fallFrom_, fallTo_, t * t));  // gathers speed as it goes
      return t >= 1.0f;
    }
  }
  return true;
}

void AiAgent::freezeBody() {
  // A body at rest costs the simulation nothing more once it is kinematic again.
  for (const Ref<RigidBody>& r : ragdoll_)
    if (RigidBody* b = r.get()) b->setKinematic(true);
}

// --- Settings --------------------------------------------------------------------------------

void AiAgent::checkKind() {
  ZombieKind& k = kind;
  auto fix = [&](const char* field, float& v, float lo, float hi) {
    if (v >= lo && v <= hi) return;  // also false for NaN
    const float was = v;
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    world().errorOnce(std::string("AiAgent.kind.") + field,
                      "AiAgent on \"" + object().name() + "\": kind." + field + " " + std::to_string(was) +
                          " is outside " + std::to_string(lo) + " to " + std::to_string(hi) + "; using " +
                          std::to_string(v) + " (fix the zombie kind)");
  };
  constexpr float kFar = 1000.0f;
  fix("walkSpeed", k.walkSpeed, 0.0f, 20.0f);
  fix("runSpeed", k.runSpeed, 0.0f, 20.0f);
  fix("reach", k.reach, 0.1f, 10.0f);
  fix("windUp", k.windUp, 0.0f, 10.0f);
  fix("cooldown", k.cooldown, 0.0f, 10.0f);
  fix("sightRange", k.sightRange, 0.0f, kFar);
  fix("sightCone", k.sightCone, 0.0f, 360.0f);
  fix("hearingRange", k.hearingRange, 0.0f, kFar);
  fix("alertTime", k.alertTime, 0.0f, 10.0f);
  fix("turnSpeed", k.turnSpeed, 1.0f, 3600.0f);
  fix("staggerTime", k.staggerTime, 0.0f, 10.0f);
  fix("staggerRecovery", k.staggerRecovery, 0.0f, 60.0f);
  fix("blockChance", k.blockChance, 0.0f, 1.0f);
  fix("blockDamageScale", k.blockDamageScale, 0.0f, 1.0f);
  // Every frame for everyone is what the intervals are there to avoid.
  fix("senseInterval", k.senseInterval, kSmallestInterval, 10.0f);
  fix("replanInterval", k.replanInterval, kSmallestInterval, 10.0f);
  if (k.damage < 0) {
    world().errorOnce("AiAgent.kind.damage", "AiAgent on \"" + object().name() + "\": kind.damage " +
                                                 std::to_string(k.damage) + " is negative; using 0 (fix the zombie kind)");
    k.damage = 0;
  }
}

}  // namespace dm
