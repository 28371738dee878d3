#include "app/bot/pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/console/console.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/controls.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "mission/game_play.h"
#include "mission/mission_clock.h"
#include "mission/objectives.h"
#include "mission/spawner.h"
#include "packages/weaponkit/player_turn.h"
#include "packages/zombieai/ai_agent.h"
#include "player/generic_shooter.h"
#include "player/player_health.h"
#include "player/weapon_selector.h"
#include "zombies/metal_barrel.h"

namespace dm::app {

namespace {

// --- How the bot fights (metres, seconds, degrees) ---------------------------------------------
constexpr float kEngageRange = 45.0f;     // zombies farther than this are left to come closer
constexpr float kStandAndFight = 22.0f;   // a zombie this close stops the walk
constexpr float kAimFrom = 2.5f;          // closer than this the gun is fired from the hip
// The crosshair must sit this near the middle of the chest: a shot that fells a zombie through
// an arm or a leg books no kill.
constexpr float kTorsoHalfWidth = 0.12f;
constexpr float kChestHalfWidth = 0.2f;   // metres either side of the chest's middle a shot must land
constexpr float kPelletShare = 4.0f;      // how much wider than the chest a spread of pellets may be
constexpr float kSureRange = 12.0f;        // inside this any gun is fired, spread or not
constexpr float kMeleeReach = 2.5f;       // a zombie this close with the gun dry gets the blade
constexpr float kPaceLead = 40.0f;        // metres the walk may run ahead of the kills' share of the route
constexpr float kRouteMargin = 3.0f;      // stop this short of the route's end until the job is done
constexpr float kPastTheEnd = 8.0f;       // then walk this far past the required distance
constexpr float kKeepToMiddle = 0.35f;    // strafe per metre off the road's middle
constexpr float kWalkingSpeed = 3.5f;     // metres a second the walk makes, on average, between fights
constexpr float kClockSpare = 90.0f;      // seconds kept in hand for the fights on the way to the end
constexpr int kSideGunMargin = 4;         // kills to spare when the side mission's gun comes out
constexpr float kSwapClear = 10.0f;       // guns are changed only with no zombie nearer than this
constexpr int kGiveUpBelow = 65;          // health (percent) at which the side mission is let go
constexpr int kCarefulBelow = 60;         // health (percent) below which no zombie is let near for a blast
constexpr int kPainKillerBelow = 45;      // health (percent) that calls for the painkiller
constexpr float kReloadBelow = 0.35f;     // a magazine this empty is topped up in a lull
constexpr float kLull = 18.0f;            // ... when no zombie is closer than this
// A blast takes every zombie's head within ten metres and spares the player, so the bot stands
// by the drums and lets the zombies come to it.
constexpr float kSafeFromBlast = 2.5f;    // not so near a drum that it blocks the way
constexpr float kBarrelCatch = 8.5f;      // a zombie this near a drum when it bursts is caught
constexpr float kDrumNearby = 9.0f;       // a drum this near is where to wait for the zombies
constexpr float kHoldFireBeyond = 7.0f;   // with blasts to make, only zombies this close get bullets
constexpr int kBarrelGroup = 2;           // zombies a drum waits for
constexpr float kGatherWithin = 12.0f;    // zombies this near are let come for a grenade
constexpr float kCrowdWithin = 25.0f;     // zombies on their way this near make a crowd
constexpr float kGrenadeFuse = 3.0f;      // seconds from the throw to the burst
constexpr float kFeetCatch = 8.5f;        // a zombie this near the player at the burst is caught
constexpr float kThrowGap = 3.5f;         // seconds between two throws
constexpr float kThrowHold = 1.5f;        // seconds the throw button is held at most
constexpr float kThrowDown = -40.0f;      // the view's pitch that drops a grenade at the feet

float headingOf(const glm::vec3& forward) { return yawToward(forward, 0.0f); }

float pitchOf(const glm::vec3& forward) {
  return glm::degrees(std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)));
}

AiAgent* liveAgent(const ObjectRef& z) {
  SceneObject* o = z.get();
  AiAgent* a = o ? o->get<AiAgent>() : nullptr;
  return a && !a->isDead() && o->activeInHierarchy() ? a : nullptr;
}

// The middle of a zombie's body, what the gun is pointed at.
glm::vec3 bodyPoint(const SceneObject& zombie) {
  if (const SceneObject* torso = zombie.findDescendant("Torso"))
    if (const Collider* c = torso->get<Collider>(); c && c->registered()) {
      glm::vec3 lo, hi;
      c->bounds(lo, hi);
      return (lo + hi) * 0.5f;
    }
  return zombie.position() + glm::vec3(0.0f, 1.2f, 0.0f);
}

glm::vec3 barrelPoint(const SceneObject& barrel) {
  if (const SceneObject* p = barrel.findDescendant("AimPoint")) return p->position();
  return barrel.position() + glm::vec3(0.0f, 0.5f, 0.0f);
}

bool barrelIntact(const MetalBarrel& b) {
  return !b.exploded && !b.burning() && b.object().activeInHierarchy() && b.enabled();
}

genericShooter* gunInHand(World& w) {
  weaponselector* s = weaponselector::instance.get();
  if (!s || s->weaponIndex < 0 || s->weaponIndex >= static_cast<int>(s->Weapons.size())) return nullptr;
  SceneObject* o = s->Weapons[static_cast<std::size_t>(s->weaponIndex)].get();
  (void)w;
  return o && o->activeInHierarchy() ? o->getInChildren<genericShooter>() : nullptr;
}

std::string nameInHand() {
  weaponselector* s = weaponselector::instance.get();
  if (!s || s->weaponIndex < 0 || s->weaponIndex >= static_cast<int>(s->Weapons.size())) return {};
  const SceneObject* o = s->Weapons[static_cast<std::size_t>(s->weaponIndex)].get();
  return o ? o->name() : std::string();
}

}  // namespace

Pilot::Pilot(World& world, Console& console, int mission, std::string sideGun)
    : w_(world), console_(console), mission_(mission), sideGun_(std::move(sideGun)) {
  player_ = w_.findWithTag("Player");
  if (SceneObject* p = player_.get()) {
    camera_ = p->findDescendant("Camera");
    start_ = p->position();
    glm::vec3 f = p->forward();
    f.y = 0.0f;
    if (glm::length(f) > 1e-4f) routeForward_ = glm::normalize(f);
    lastPosition_ = start_;
  }
  lastShotCount_ = 0;
  // What the pilot reads every frame, found once.
  health_ = w_.findComponent<VerdelAIPlayerHealth>(true);
  clock_ = w_.findComponent<MissionClock>(true);
  std::vector<MetalBarrel*> barrels;
  w_.findComponents(barrels, true);
  for (MetalBarrel* b : barrels) barrels_.emplace_back(b);
  if (SceneObject* p = player_.get()) {
    std::vector<genericShooter*> guns;
    p->getAllInChildren(guns, true);
    for (genericShooter* g : guns) guns_.emplace_back(g);
  }
}

// The street's drums, gathered once a mission: none are added while it runs, and a burst one
// reads as gone.
const std::vector<MetalBarrel*>& Pilot::drums() const {
  drums_.clear();
  for (const Ref<MetalBarrel>& b : barrels_)
    if (MetalBarrel* drum = b.get()) drums_.push_back(drum);
  return drums_;
}

float Pilot::along() const {
  const SceneObject* p = player_.get();
  return p ? glm::dot(p->position() - start_, routeForward_) : 0.0f;
}

float Pilot::lateral() const {
  const SceneObject* p = player_.get();
  const glm::vec3 right{-routeForward_.z, 0.0f, routeForward_.x};
  return p ? glm::dot(p->position() - start_, right) : 0.0f;
}

void Pilot::set(const char* control, bool held) {
  for (auto& [name, on] : held_) {
    if (name != control) continue;
    if (on != held) held ? w_.controls().hold(control) : w_.controls().release(control);
    on = held;
    return;
  }
  if (held) w_.controls().hold(control);
  held_.emplace_back(control, held);
}

void Pilot::axis(const char* control, float value) {
  for (auto& [name, v] : axes_) {
    if (name != control) continue;
    if (v != value) w_.controls().setAxis(control, value);
    v = value;
    return;
  }
  if (value != 0.0f) w_.controls().setAxis(control, value);
  axes_.emplace_back(control, value);
}

void Pilot::letGo() {
  for (auto& [name, on] : held_)
    if (on) w_.controls().release(name);
  for (auto& [name, v] : axes_)
    if (v != 0.0f) w_.controls().setAxis(name, 0.0f);
  held_.clear();
  axes_.clear();
}

void Pilot::noticeZombies(double now) {
  Spawner* spawner = Spawner::instance.get();
  if (!spawner) return;
  for (const ObjectRef& z : spawner->TargetsList) {
    bool known = false;
    for (const Seen& s : seen_) known = known || s.zombie == z;
    if (!known) seen_.push_back({z, now});
  }
  std::erase_if(seen_, [](const Seen& s) { return !liveAgent(s.zombie); });
  const float dt = w_.clock().frameTime;
  for (Seen& s : seen_) {
    const glm::vec3 at = s.zombie->position();
    if (s.tracked && dt > 0.0f) s.velocity = glm::mix(s.velocity, (at - s.last) / dt, 0.2f);
    s.last = at;
    s.tracked = true;
  }
}

bool Pilot::clearShot(const glm::vec3& eye, const glm::vec3& point, bool barrel) const {
  static const LayerMask mask = kAllLayers & ~layerBit(layerNamed("noCollision")) & ~layerBit(layerNamed("Player")) &
                                ~layerBit(layerNamed("Weapon"));
  const glm::vec3 d = point - eye;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  // Against the physics as the last step left it: bringing it up to date here, between two
  // frames, would change the run from what a replay of it (casting nothing) goes through.
  RayHit hit;
  if (!w_.subsystem<PhysicsWorld>().raycastAsStepped(eye, d / length, length + 0.5f, mask, hit)) return true;
  if (!hit.object) return true;
  if (barrel) return hit.object->root().get<MetalBarrel>() != nullptr;
  return hit.object->hasTag("Zombie") || hit.distance > length - 0.6f;
}

// A barrel worth its burst: intact, far enough off, seen, with zombies about it now.
Pilot::Aim Pilot::barrelShot(const glm::vec3& eye) const {
  const std::vector<MetalBarrel*>& barrels = drums();
  Aim best;
  int bestCatch = 0;
  const SceneObject* p = player_.get();
  if (!p) return best;
  int alive = 0;
  for (const Seen& s : seen_) alive += liveAgent(s.zombie) ? 1 : 0;
  // One drum burning is enough until it bursts.
  for (const MetalBarrel* b : barrels)
    if (b->burning() && b->object().activeInHierarchy()) return best;
  for (MetalBarrel* b : barrels) {
    if (!barrelIntact(*b)) continue;
    const glm::vec3 at = b->object().position();
    const float away = glm::distance(at, p->position());
    if (away < kSafeFromBlast || away > kEngageRange) continue;
    int caught = 0;
    // Where each zombie will be when the drum bursts, walking on as it walks now.
    for (const Seen& s : seen_)
      if (liveAgent(s.zombie) && glm::distance(s.last + s.velocity * b->BurningTime, at) < kBarrelCatch) ++caught;
    if (caught < std::min(kBarrelGroup, alive) || caught <= bestCatch) continue;
    const glm::vec3 aim = barrelPoint(b->object());
    if (!clearShot(eye, aim, true)) continue;
    bestCatch = caught;
    best = {aim, true, true};
  }
  return best;
}

// A grenade at the feet bursts as the zombies close in: worth it once enough of them will be
// within its reach by then. The blast spares the player.
bool Pilot::throwWanted() const {
  weaponselector* s = weaponselector::instance.get();
  const SceneObject* p = player_.get();
  if (!s || s->grenade <= 0 || !p) return false;
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const int need = rule->sideThreshold - w_.store().getInt(rule->sideCounter);
  int wanted = (need + s->grenade - 1) / s->grenade;
  if (const Spawner* spawner = Spawner::instance.get()) wanted = std::min(wanted, spawner->maxActiveNpcs);
  int caught = 0;
  for (const Seen& z : seen_)
    if (liveAgent(z.zombie) && glm::distance(z.last + z.velocity * kGrenadeFuse, p->position()) < kFeetCatch) ++caught;
  return caught >= std::max(1, wanted);
}

Pilot::Aim Pilot::chooseTarget(double now, const glm::vec3& eye) {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const bool sideOpen = this->sideOpen();
  const bool blasts = sideOpen && (rule->sideCounter == "KilledByBarrel" || rule->sideCounter == "KilledByGrenade");
  if (sideOpen && rule->sideCounter == "KilledByBarrel")
    if (Aim b = barrelShot(eye); b.valid) return b;

  // Hurt, the bot stops waiting for blasts and shoots whatever comes.
  const VerdelAIPlayerHealth* health = health_.get();
  const bool hurt = health && health->CurrentHealth < kCarefulBelow;
  // Zombies that have not noticed the player stay where they are: a shot at one brings them on.
  bool coming = false;
  for (const Seen& s : seen_)
    if (const AiAgent* a = liveAgent(s.zombie)) coming = coming || a->alerted();
  const bool waiting = blasts && coming && !hurt;
  const bool grenades = waiting && rule->sideCounter == "KilledByGrenade" && weaponselector::instance.get() &&
                        weaponselector::instance->grenade > 0 && crowdComing();
  const bool byDrum = waiting && !grenades && drumNearby();
  SceneObject* best = nullptr;
  float bestDistance = kEngageRange;
  for (const Seen& s : seen_) {
    if (now - s.since < kReactionSeconds || !liveAgent(s.zombie)) continue;
    const float d = glm::distance(s.zombie->position(), eye);
    // Let it walk into the blast: near ones are left to gather round the player for a grenade,
    // and far ones are shot at, which brings the rest on. By a drum, only the nearest get bullets.
    if (grenades ? d < kGatherWithin : byDrum && d > kHoldFireBeyond) continue;
    if (d < bestDistance) {
      bestDistance = d;
      best = s.zombie.get();
    }
  }
  if (best != target_.get()) {
    target_ = best;
    targetSince_ = now;
  }
  if (!best || now - targetSince_ < kReactionSeconds) return {};
  return {bodyPoint(*best), true, false};
}

void Pilot::turnToward(const glm::vec3& eye, const glm::vec3& point, float dt) {
  const SceneObject* cam = camera_.get();
  if (!cam) return;
  const glm::vec3 want = point - eye;
  const glm::vec3 now = cam->forward();
  const float yawError = math::deltaAngle(headingOf(now), yawToward(want, headingOf(now)));
  const float pitchError = pitchOf(want) - pitchOf(now);
  // Half the error each frame, the whole turn held to what a wrist does in a second.
  glm::vec2 step{-yawError * 0.5f, pitchError * 0.5f};
  const float most = kTurnDegreesPerSecond * dt;
  const float length = glm::length(step);
  if (length > most) step *= most / length;
  axis("LookX", step.x);
  axis("LookY", step.y);
}

void Pilot::walk(bool threatened) {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  SceneObject* p = player_.get();
  if (!p || !rule->hasDistance()) {
    axis("Vertical", 0.0f);
    axis("Horizontal", 0.0f);
    return;
  }
  const bool sideDone = !sideOpen();
  const bool done = jobDone();
  float stopAt = done ? static_cast<float>(rule->distance) + kPastTheEnd : static_cast<float>(rule->distance) - kRouteMargin;
  // No further down the road than the kills so far warrant: the zombies come from ahead, and
  // past the last spawn points none would come at all.
  const int kills = w_.store().getInt("TotalKilledZombies") + w_.store().getInt("KilledByBarrel") +
                    w_.store().getInt("KilledByGrenade");
  if (!done)
    stopAt = std::min(stopAt, static_cast<float>(rule->distance) * static_cast<float>(kills) /
                                      static_cast<float>(std::max(1, rule->kills)) + kPaceLead);
  // Blasts to make: wait by a drum for the zombies to gather round.
  if (!done && rule->sideCounter == "KilledByBarrel" && !sideDone && drumNearby() && anyAlive()) threatened = true;
  const SceneObject* cam = camera_.get();
  glm::vec3 f = cam ? cam->forward() : routeForward_;
  f.y = 0.0f;
  const float facing = glm::length(f) > 1e-4f ? glm::dot(glm::normalize(f), routeForward_) : 0.0f;
  const bool go = !threatened && along() < stopAt && facing > 0.7f;
  axis("Vertical", go ? 1.0f : 0.0f);
  // Keep to the middle of the road, away from the parked cars.
  axis("Horizontal", go ? std::clamp(-lateral() * kKeepToMiddle * facing, -1.0f, 1.0f) : 0.0f);

  // Stuck against something: a jump gets over kerbs and debris.
  const double now = w_.clock().sceneTime;
  if (go && glm::distance(p->position(), lastPosition_) < 0.01f) {
    if (stuckSince_ < 0.0) stuckSince_ = now;
    if (now - stuckSince_ > 1.0) {
      w_.controls().press("Jump");
      stuckSince_ = now;
    }
  } else {
    stuckSince_ = -1.0;
  }
  lastPosition_ = p->position();
}

void Pilot::countShots() {
  // Every gun the player carries counts its own shots; a shot that takes health off a
  // zombie between two frames is a hit.
  int total = 0;
  for (const Ref<genericShooter>& g : guns_)
    if (const genericShooter* gun = g.get()) total += gun->shotsFired();
  long long health = 0;
  if (Spawner* s = Spawner::instance.get())
    for (const ObjectRef& z : s->TargetsList)
      if (const SceneObject* o = z.get())
        if (const AiAgent* a = o->get<AiAgent>()) health += std::max(0, a->health);
  const int fired = total - lastShotCount_;
  if (fired > 0) {
    shots_ += fired;
    if (health < lastHealthSum_) hits_ += fired;
  }
  lastShotCount_ = total;
  lastHealthSum_ = health;
}

void Pilot::weapons(bool engaged, float targetDistance) {
  weaponselector* s = weaponselector::instance.get();
  const double now = w_.clock().sceneTime;
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const bool sideOpen = this->sideOpen();
  genericShooter* gun = gunInHand(w_);
  const bool dry = !gun || (gun->currentammo <= 0 && gun->ammo <= 0);

  // The side mission's gun in hand for the last kills the mission needs (the first gun is kept
  // for as long as it can do the work: every change leaves the hands empty for half a second);
  // otherwise the gun with the most killing left in it.
  const int kills = w_.store().getInt("TotalKilledZombies");
  const bool sideTime = sideOpen && kills >= rule->kills - rule->sideThreshold - kSideGunMargin;
  // No changing guns with a zombie at hand, unless the one in hand is dry.
  const bool calm = targetDistance > kSwapClear || dry;
  if (s && calm && !s->cycleBlocked() && now - lastCycle_ > 0.6) {
    // The guns the cycle reaches from here, in the order it reaches them.
    std::vector<int> reachable;
    for (int i = s->nextOwned(s->weaponIndex); i >= 0 && reachable.size() < s->Weapons.size();
         i = s->nextOwned(i)) {
      if (std::find(reachable.begin(), reachable.end(), i) != reachable.end()) break;
      reachable.push_back(i);
    }
    std::string wanted;
    float most = 0.0f;
    auto consider = [&](int i) {
      const SceneObject* o = s->Weapons[static_cast<std::size_t>(i)].get();
      const genericShooter* g = o ? o->getInChildren<genericShooter>(true) : nullptr;
      if (!g || g->currentammo + g->ammo <= 0) return;
      const float worth = static_cast<float>(g->currentammo + g->ammo) * g->damage * static_cast<float>(g->projectilecount);
      if (sideTime && o->name() == sideGun_) most = 1e30f, wanted = o->name();
      if (worth > most) most = worth, wanted = o->name();
    };
    if (s->weaponIndex >= 0 && s->weaponIndex < static_cast<int>(s->Weapons.size())) consider(s->weaponIndex);
    for (int i : reachable) consider(i);
    if (!wanted.empty() && nameInHand() != wanted) {
      w_.controls().press("N");
      lastCycle_ = now;
    }
  }

  set("Fire1", engaged && gun && !dry);
  set("Aim", engaged && targetDistance > kAimFrom);
  if (gun && !engaged && !gun->isreloading && gun->ammo > 0 && targetDistance > kLull &&
      gun->currentammo < static_cast<int>(std::ceil(gun->clipSize * kReloadBelow)))
    w_.controls().press("Reload");
  // Dry, with a zombie at arm's length: the blade.
  if (dry) {
    float nearest = 1e9f;
    if (const SceneObject* p = player_.get())
      for (const Seen& z : seen_)
        if (liveAgent(z.zombie)) nearest = std::min(nearest, glm::distance(z.zombie->position(), p->position()));
    if (nearest < kMeleeReach) w_.controls().press("Melee");
  }

  // The painkiller once, when hurt.
  if (const VerdelAIPlayerHealth* h = health_.get();
      h && h->CurrentHealth < kPainKillerBelow && painKillerTried_ < 0.0) {
    painKillerTried_ = now;
    console_.execute("tap PainKillerButton");
  }
}

bool Pilot::jobDone() const {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const int kills = w_.store().getInt("TotalKilledZombies") + w_.store().getInt("KilledByBarrel") +
                    w_.store().getInt("KilledByGrenade");
  return kills >= rule->kills && !sideOpen();
}

// Enough zombies on their way for a grenade to be worth waiting for.
bool Pilot::crowdComing() const {
  const weaponselector* s = weaponselector::instance.get();
  const SceneObject* p = player_.get();
  if (!s || !p || s->grenade <= 0) return false;
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const int need = rule->sideThreshold - w_.store().getInt(rule->sideCounter);
  int wanted = (need + s->grenade - 1) / s->grenade;
  if (const Spawner* spawner = Spawner::instance.get()) wanted = std::min(wanted, spawner->maxActiveNpcs);
  int coming = 0;
  for (const Seen& z : seen_)
    if (const AiAgent* a = liveAgent(z.zombie); a && a->alerted() && glm::distance(z.last, p->position()) < kCrowdWithin)
      ++coming;
  return coming >= std::max(1, wanted);
}

bool Pilot::anyAlive() const {
  for (const Seen& s : seen_)
    if (liveAgent(s.zombie)) return true;
  return false;
}

bool Pilot::drumNearby() const {
  const SceneObject* p = player_.get();
  if (!p) return false;
  for (const MetalBarrel* b : drums())
    if ((barrelIntact(*b) || b->burning()) && glm::distance(b->object().position(), p->position()) < kDrumNearby) return true;
  return false;
}

bool Pilot::sideOpen() const {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  return !gaveUpSide_ && rule->hasSideMission() && w_.store().getInt(rule->sideCounter) < rule->sideThreshold;
}

// The third star is not worth the mission: with the wave spent, or the clock short of what the
// rest of the route takes, the side mission is let go.
void Pilot::watchTheClock() {
  if (gaveUpSide_) return;
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const Spawner* spawner = Spawner::instance.get();
  bool anyLeft = false;
  for (const Seen& s : seen_) anyLeft = anyLeft || liveAgent(s.zombie);
  const bool waveSpent = spawner && spawner->spawnedamount >= spawner->totalspawn && !anyLeft;
  const MissionClock* clock = clock_.get();
  const float walkLeft = std::max(0.0f, static_cast<float>(rule->distance) + kPastTheEnd - along()) / kWalkingSpeed;
  const bool late = clock && clock->timeLeft > 0.0f && clock->timeLeft < walkLeft + kClockSpare;
  // Hurt, with the kills made: the mission is worth more than the star.
  const VerdelAIPlayerHealth* health = health_.get();
  const int kills = w_.store().getInt("TotalKilledZombies") + w_.store().getInt("KilledByBarrel") +
                    w_.store().getInt("KilledByGrenade");
  const bool spent = health && health->CurrentHealth < kGiveUpBelow && kills >= rule->kills;
  if (waveSpent || late || spent) gaveUpSide_ = true;
}

void Pilot::act() {
  SceneObject* p = player_.get();
  SceneObject* cam = camera_.get();
  if (!p || !cam) return;
  const double now = w_.clock().sceneTime;
  const float dt = w_.clock().frameTime > 0.0f ? w_.clock().frameTime : 1.0f / 60.0f;
  countShots();
  noticeZombies(now);
  const glm::vec3 eye = cam->position();

  // Grenades: a group far enough off, with the side mission still to do.
  const mission::Objective* rule = mission::objectiveFor(mission_);
  watchTheClock();
  // The job done on a route: run for its end, down the middle of the road, past what comes.
  if (rule->hasDistance() && jobDone()) {
    turnToward(eye, eye + routeForward_ * 10.0f, dt);
    set("Fire1", false);
    set("Aim", false);
    set("Fire2", true);
    walk(false);
    return;
  }
  const bool sideOpen = this->sideOpen();
  weaponselector* selector = weaponselector::instance.get();
  const int grenades = selector ? selector->grenade : 0;
  if (throwing_ && (grenades < grenadesBefore_ || now - lastThrow_ > kThrowHold)) throwing_ = false;
  if (!throwing_ && sideOpen && rule->sideCounter == "KilledByGrenade" && now - lastThrow_ > kThrowGap && throwWanted()) {
    // Down at the feet: the arm throws along the view, so the view drops first.
    glm::vec3 flat = cam->forward();
    flat.y = 0.0f;
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : routeForward_;
    const glm::vec3 point = eye + flat + glm::vec3(0.0f, std::tan(glm::radians(kThrowDown)), 0.0f);
    turnToward(eye, point, dt);
    set("Fire1", false);
    if (std::abs(pitchOf(cam->forward()) - kThrowDown) < 2.0f) {
      throwing_ = true;
      grenadesBefore_ = grenades;
      lastThrow_ = now;
    }
    walk(true);
    return;
  }
  // The button is held until the gun lets the arm come up (not while it fires or reloads).
  set("ThrowGrenade", throwing_);
  if (throwing_) {
    axis("LookX", 0.0f);
    axis("LookY", 0.0f);
    set("Fire1", false);
    walk(true);
    return;
  }

  const Aim aim = chooseTarget(now, eye);
  float distance = 1e9f;
  for (const Seen& s : seen_)
    if (liveAgent(s.zombie)) distance = std::min(distance, glm::distance(s.zombie->position(), p->position()));
  bool engaged = false;
  if (aim.valid) {
    turnToward(eye, aim.point, dt);
    const glm::vec3 want = aim.point - eye;
    const float range = glm::length(want);
    // On target when the crosshair is within the body's half width at that range.
    const float tolerance = std::atan2(aim.barrel ? 0.25f : kTorsoHalfWidth, std::max(range, 0.5f));
    const float off = std::acos(std::clamp(glm::dot(cam->forward(), want / std::max(range, 1e-4f)), -1.0f, 1.0f));
    // A zombie felled through an arm books no kill: the bot waits until the gun's spread, aimed,
    // fits inside the chest.
    const genericShooter* gun = gunInHand(w_);
    // A spread of pellets books the kill if any of them finds the chest: more of the spread may
    // miss it.
    const float chest = kChestHalfWidth * (gun && gun->projectilecount > 1 ? kPelletShare : 1.0f);
    const float sure = gun && gun->spreadAim > 0.0f ? std::max(kSureRange, chest / gun->spreadAim) : kEngageRange;
    engaged = off < tolerance && (aim.barrel || range < sure) && clearShot(eye, aim.point, aim.barrel);
  } else {
    // Nothing to shoot at: face down the road, level.
    turnToward(eye, eye + routeForward_ * 10.0f, dt);
  }
  weapons(engaged, aim.valid ? glm::distance(aim.point, eye) : distance);
  walk(distance < kStandAndFight || engaged);
}

}  // namespace dm::app
