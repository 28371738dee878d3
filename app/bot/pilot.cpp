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
#include "engine/physics/rigid_body.h"
#include "packages/weaponkit/ammo_pickup.h"
#include "packages/weaponkit/player_turn.h"
#include "packages/zombieai/ai_agent.h"
#include "player/generic_shooter.h"
#include "player/grenade.h"
#include "player/player_health.h"
#include "player/throw_grenade.h"
#include "player/weapon_selector.h"
#include "zombies/metal_barrel.h"

namespace dm::app {

namespace {

// --- How the bot fights (metres, seconds, degrees) ---------------------------------------------
constexpr float kEngageRange = 45.0f;     // zombies farther than this are left to come closer
constexpr float kStandAndFight = 22.0f;   // a zombie this close stops the walk
constexpr float kLastStretch = 40.0f;     // metres short of the route's end from which nothing stops the run
constexpr float kInTheWay = 8.0f;         // a zombie this near stops the run for the route's end
constexpr float kBlocked = 1.0f;          // seconds with no ground made that leave the run blocked ...
constexpr float kFightClear = 3.0f;       // ... and fought from for this long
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
constexpr float kProgress = 0.5f;         // metres down the road that count as getting on ...
constexpr float kStuckAfter = 2.0f;       // ... within this many seconds of walking
constexpr float kSidestep = 1.5f;         // seconds of a step aside round what stops the walk
constexpr float kWalkingSpeed = 3.5f;     // metres a second the walk makes, on average, between fights
constexpr float kClockSpare = 90.0f;      // seconds kept in hand for the fights on the way to the end
constexpr float kHurrySpare = 30.0f;      // with the walk left (twice over) and this, the bot walks while it fights
constexpr int kSideGunMargin = 4;         // kills to spare when the side mission's gun comes out
constexpr float kSwapClear = 10.0f;       // guns are changed only with no zombie nearer than this
constexpr float kKeepInHand = 1.5f;       // ... and for one with this many times the killing left in it
constexpr int kGiveUpBelow = 50;          // health (percent) at which the side mission is let go ...
constexpr int kLastStand = 45;            // ... or this, with grenades still in hand
constexpr int kCarefulBelow = 60;         // health (percent) below which no zombie is let near for a blast
constexpr int kPainKillerBelow = 55;      // health (percent) that calls for the painkiller
constexpr float kReloadBelow = 0.35f;     // a magazine this empty is topped up in a lull
constexpr float kLull = 18.0f;            // ... when no zombie is closer than this
// A blast takes every zombie's head within ten metres and spares the player, so the bot stands
// by the drums and lets the zombies come to it.
constexpr float kSafeFromBlast = 2.5f;    // not so near a drum that it blocks the way
constexpr float kBarrelCatch = 8.5f;      // a zombie this near a drum when it bursts is caught
constexpr float kDrumNearby = 9.0f;       // a drum this near is where to wait for the zombies
constexpr float kHoldFireBeyond = 7.0f;   // with blasts to make, only zombies this close get bullets
constexpr float kDrumPatience = 25.0f;    // seconds by the same drums with no blast kill ...
constexpr float kDrumClockShare = 0.35f;  // ... once this share of the mission's clock is spent
constexpr int kBarrelGroup = 1;           // zombies a drum waits for: the streets lay two drums a blast kill
constexpr int kBittenBelow = 95;          // health (percent) below which a biting zombie is shot, crowd or not
constexpr float kCrowdWithin = 25.0f;     // zombies on their way this near make a crowd
// A grenade is thrown ahead, to burst among the zombies where they will be by then: its blast
// takes every head within ten metres and spares the player.
constexpr float kBurstCatch = 7.5f;       // a zombie predicted this near the burst counts as caught
constexpr float kThrowLook = 30.0f;       // zombies farther than this are no part of a throw's plan
constexpr float kThrowGap = 1.5f;         // seconds between two throws
constexpr float kAimPatience = 1.0f;      // seconds the view may take to line up a throw
constexpr float kThrowHold = 2.0f;        // seconds the throw button is held at most
constexpr float kThrowLift = 0.25f;       // the arm throws along the view and a quarter of that up
constexpr float kThrowOnTarget = 1.5f;    // degrees of view error a throw goes with
constexpr float kStopShort = 1.5f;        // a zombie closing in stops this far from the player
constexpr float kRollGuess = 0.65f;       // of its time after landing, what a grenade rolls on ...
constexpr float kGrenadeWeight = 0.4f;    // ... and its kilograms, until a thrown one shows them
constexpr float kLowestThrow = -66.0f;    // the view's pitch range a throw is solved over
constexpr float kHighestThrow = 40.0f;
constexpr int kCloseCrowd = 3;            // zombies closing in that call for a grenade in any mission
constexpr int kCrowd = 2;                 // zombies a throw waits for while more are coming
constexpr float kHurtThrow = 70.0f;       // health (percent) below which a smaller crowd will do
// A zombie this far outside its reach is at hand: it gets bullets before anything else (the
// one with the hardest blows first), and no grenade is thrown past it.
constexpr float kAtHand = 1.5f;

// How hard a zombie hits: its blow's damage over the time from one blow to the next.
float blowsHurt(const AiAgent& a) {
  return static_cast<float>(a.kind.damage) / std::max(0.1f, a.kind.windUp + a.kind.cooldown);
}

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
    thrower_ = p->getInChildren<throwgrenade>(true);
  }
  if (const throwgrenade* arm = thrower_.get())
    launchSpeed_ = arm->throwforce * w_.clock().physicsStepLength / kGrenadeWeight;
  rollShare_ = kRollGuess;
  std::vector<AmmoPickup*> pickups;
  w_.findComponents(pickups, true);
  for (AmmoPickup* c : pickups)
    if (c->amountGrenades > 0) crates_.emplace_back(c);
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

// Where a zombie will be `seconds` from now, walking on as it walks now; one closing in on the
// player stops at its reach.
glm::vec3 Pilot::ahead(const Seen& s, float seconds) const {
  const SceneObject* p = player_.get();
  glm::vec3 at = s.last + s.velocity * seconds;
  if (!p) return at;
  glm::vec3 to = p->position() - s.last;
  to.y = 0.0f;
  const float d = glm::length(to);
  if (d < 1e-3f) return s.last;
  const float closing = glm::dot(s.velocity, to / d) * seconds;
  if (closing > d - kStopShort) at = d > kStopShort ? s.last + to / d * (d - kStopShort) : s.last;
  return at;
}

// The point within the arm's reach where a burst `seconds` from now finds the most zombies.
Pilot::Burst Pilot::bestBurst(float seconds) const {
  Burst best;
  const SceneObject* p = player_.get();
  if (!p) return best;
  const glm::vec3 me = p->position();
  const float reach = throwReach();
  auto count = [&](const glm::vec3& c) {
    int n = 0;
    for (const Seen& s : seen_)
      if (liveAgent(s.zombie) && glm::distance(s.last, me) < kThrowLook) {
        glm::vec3 d = ahead(s, seconds) - c;
        d.y = 0.0f;
        n += glm::length(d) < kBurstCatch ? 1 : 0;
      }
    return n;
  };
  for (const Seen& s : seen_) {
    if (!liveAgent(s.zombie) || glm::distance(s.last, me) > kThrowLook) continue;
    glm::vec3 c = ahead(s, seconds);
    glm::vec3 off = c - me;
    off.y = 0.0f;
    if (const float d = glm::length(off); d > reach) c = me + off * (reach / d) + glm::vec3(0.0f, c.y - me.y, 0.0f);
    // The middle of those it catches, if that catches as many.
    glm::vec3 middle{0.0f};
    int members = 0;
    for (const Seen& o : seen_)
      if (liveAgent(o.zombie) && glm::distance(o.last, me) < kThrowLook) {
        const glm::vec3 q = ahead(o, seconds);
        if (glm::distance(glm::vec2(q.x, q.z), glm::vec2(c.x, c.z)) < kBurstCatch) middle += q, ++members;
      }
    if (members > 1) {
      middle /= static_cast<float>(members);
      glm::vec3 m = middle - me;
      m.y = 0.0f;
      if (glm::length(m) <= reach && count(middle) >= members) c = middle;
    }
    const int n = count(c);
    if (n > best.caught) best = {c, n};
  }
  return best;
}

// Grenades in hand and in the crates still lying ahead on the route.
int Pilot::grenadesToCome() const {
  const weaponselector* s = weaponselector::instance.get();
  int n = s ? s->grenade : 0;
  for (const Ref<AmmoPickup>& c : crates_)
    if (const AmmoPickup* crate = c.get(); crate && crate->object().activeInHierarchy() &&
                                           glm::dot(crate->object().position() - start_, routeForward_) > along())
      n += crate->amountGrenades;
  return n;
}

// Heads a throw should take: the side mission's share for each grenade still to come, and never
// a lone zombie while there is a crowd to wait for.
int Pilot::headsWanted() const {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  const int need = rule->sideThreshold - w_.store().getInt(rule->sideCounter);
  const int left = std::max(1, grenadesToCome());
  // With the kills made, the zombies still to come are the side mission's alone: any will do.
  const int kills = killsMade();
  int wanted = std::max(kills >= rule->kills ? 1 : kCrowd, (need + left - 1) / left);
  if (const Spawner* spawner = Spawner::instance.get()) wanted = std::min(wanted, std::max(1, spawner->maxActiveNpcs / 2));
  return wanted;
}

// Worth a grenade: the heads wanted, or one fewer when hurt with grenades to spare.
bool Pilot::throwWanted(const Burst& b) const {
  const weaponselector* s = weaponselector::instance.get();
  if (!s || s->grenade <= 0 || b.caught <= 0) return false;
  const mission::Objective* rule = mission::objectiveFor(mission_);
  // Grenades not wanted for the side mission are for a crowd closing in, and for a smaller one
  // once the player is hurt.
  if (rule->sideCounter != "KilledByGrenade" || !sideOpen()) {
    const VerdelAIPlayerHealth* h = health_.get();
    return b.caught >= kCloseCrowd || (h && h->CurrentHealth < kCarefulBelow && b.caught >= kCloseCrowd - 1);
  }
  int wanted = headsWanted();
  // Hurt, a lone zombie is worth a grenade too, while there are grenades to spare.
  const bool spare = grenadesToCome() > rule->sideThreshold - w_.store().getInt(rule->sideCounter);
  const VerdelAIPlayerHealth* h = health_.get();
  if (spare && h && h->CurrentHealth < kHurtThrow) wanted -= 1;
  return b.caught >= std::max(1, wanted);
}

// A grenade's flight from the hand at view pitch `pitch` (degrees) to the ground `height`
// metres below the hand: its speed along the ground and the seconds until it lands.
Pilot::Flight Pilot::flight(float pitch, float height) const {
  constexpr float g = 9.81f;
  const float a = glm::radians(pitch);
  const float vx = launchSpeed_ * (std::cos(a) - kThrowLift * std::sin(a));
  const float vy = launchSpeed_ * (std::sin(a) + kThrowLift * std::cos(a));
  return {vx, (vy + std::sqrt(std::max(0.0f, vy * vy + 2.0f * g * std::max(0.0f, height)))) / g};
}

// How far from the hand a grenade thrown at view pitch `pitch` (degrees) bursts, landing
// `height` metres below the hand.
float Pilot::burstDistance(float pitch, float height) const {
  const auto [vx, land] = flight(pitch, height);
  if (land >= fuse_) return vx * fuse_;
  return vx * (land + rollShare_ * (fuse_ - land));
}

float Pilot::pitchFor(float distance, float height) const {
  float best = kLowestThrow, error = 1e9f;
  for (float pitch = kLowestThrow; pitch <= kHighestThrow; pitch += 1.0f)
    if (const float e = std::abs(burstDistance(pitch, height) - distance); e < error) error = e, best = pitch;
  return best;
}

float Pilot::throwReach() const {
  float most = 0.0f;
  for (float pitch = kLowestThrow; pitch <= kHighestThrow; pitch += 5.0f) most = std::max(most, burstDistance(pitch, 1.4f));
  return most;
}

// The grenades in the air: how fast the arm sent them and where they burst, to throw the next
// one truer.
void Pilot::followGrenades() {
  const SceneObject* cam = camera_.get();
  if (throw_ == Throw::Letting || !flying_.empty()) {
    live_.clear();
    w_.findComponents(live_);
    for (grenade* g : live_) {
      bool known = false;
      for (const InFlight& f : flying_) known = known || f.g.get() == g;
      if (!known && cam) flying_.push_back({g, g->object().position(), g->object().position(), pitchOf(cam->forward())});
    }
  }
  for (InFlight& f : flying_) {
    grenade* g = f.g.get();
    if (!g) {
      // Burst where it was last seen.
      glm::vec3 run = f.last - f.from;
      run.y = 0.0f;
      const auto [vx, land] = flight(f.pitch, f.from.y - f.last.y);
      if (f.measured && vx > 0.5f && land < fuse_ - 0.1f) {
        const float share = (glm::length(run) / vx - land) / (fuse_ - land);
        rollShare_ = glm::mix(rollShare_, std::clamp(share, 0.0f, 1.0f), 0.5f);
      }
      continue;
    }
    f.last = g->object().position();
    fuse_ = g->waitTime;
    if (!f.measured)
      if (const RigidBody* body = g->object().get<RigidBody>(); body && glm::length(body->velocity()) > 1.0f) {
        launchSpeed_ = glm::length(body->velocity()) / std::sqrt(1.0f + kThrowLift * kThrowLift);
        f.from = g->object().position();
        if (cam) f.pitch = pitchOf(cam->forward());
        f.measured = true;
      }
  }
  std::erase_if(flying_, [](const InFlight& f) { return !f.g.get(); });
}

// Lines the view up on the best burst and throws: true while a throw has the hands.
bool Pilot::throwGrenade(const glm::vec3& eye, float dt) {
  const double now = w_.clock().sceneTime;
  const weaponselector* selector = weaponselector::instance.get();
  const int grenades = selector ? selector->grenade : 0;
  const throwgrenade* arm = thrower_.get();
  const float eject = arm ? arm->ejectdelay : 1.0f;
  // Seconds from now to the burst.
  float lead = fuse_ + eject;
  if (throw_ == Throw::Letting) lead = fuse_ + std::max(0.0f, eject - static_cast<float>(now - throwSince_));
  if (throw_ == Throw::Pressed && grenades < grenadesBefore_) throw_ = Throw::Letting, throwSince_ = now;
  if (throw_ == Throw::Letting && (now - throwSince_ > eject + 0.1f)) throw_ = Throw::None, lastThrow_ = now;
  // A throw that does not come off is let go for a while: the guns have work meanwhile.
  if ((throw_ == Throw::Pressed && now - throwSince_ > kThrowHold) ||
      (throw_ == Throw::Aiming && now - throwSince_ > kAimPatience))
    throw_ = Throw::None, lastThrow_ = now;

  Burst burst = bestBurst(lead);
  // Once the button is down the grenade goes where it was meant for: the view holds on it.
  if (throw_ == Throw::Pressed || throw_ == Throw::Letting) burst = plan_;
  if (throw_ == Throw::None) {
    // The arm comes up only from a gun that is ready (not reloading, not being changed).
    const genericShooter* gun = gunInHand(w_);
    const bool ready = gun && gun->canfire && !gun->isreloading;
    // One grenade in the air at a time: the next is planned among what the last one leaves.
    if (!ready || !flying_.empty() || now - lastThrow_ < kThrowGap || zombieAtHand() || !throwWanted(burst)) {
      set("ThrowGrenade", false);
      return false;
    }
    throw_ = Throw::Aiming;
    throwSince_ = now;
  }
  // The view that sends the grenade there (the arm throws from below and right of the eye).
  const SceneObject* armObject = arm ? &arm->object() : nullptr;
  const glm::vec3 hand = armObject ? armObject->position() : eye;
  glm::vec3 flat = burst.caught > 0 ? burst.point - hand : routeForward_;
  flat.y = 0.0f;
  const float distance = glm::length(flat);
  flat = distance > 1e-3f ? flat / distance : routeForward_;
  const float pitch = pitchFor(distance, hand.y - burst.point.y);
  const glm::vec3 want = flat * std::cos(glm::radians(pitch)) + glm::vec3(0.0f, std::sin(glm::radians(pitch)), 0.0f);
  turnToward(eye, eye + want, dt);
  set("Fire1", false);
  set("Aim", false);
  const SceneObject* cam = camera_.get();
  const float off = cam ? glm::degrees(std::acos(std::clamp(glm::dot(cam->forward(), want), -1.0f, 1.0f))) : 180.0f;
  // The crowd broke up while the view came round.
  if (throw_ == Throw::Aiming && !throwWanted(burst)) {
    throw_ = Throw::None;
    set("ThrowGrenade", false);
    return false;
  }
  if (throw_ == Throw::Aiming && off < kThrowOnTarget) {
    throw_ = Throw::Pressed;
    throwSince_ = now;
    plan_ = burst;
    grenadesBefore_ = grenades;
  }
  set("ThrowGrenade", throw_ == Throw::Pressed);
  return true;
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
  // Waiting for a crowd, only a zombie at arm's length gets bullets, and only once it has hurt.
  const bool bitten = health && health->CurrentHealth < kBittenBelow;
  const bool byDrum = waiting && !grenades && drumNearby();
  SceneObject* best = nullptr;
  float bestDistance = kEngageRange;
  float hardest = 0.0f;  // of the zombies at hand, the hardest blows
  for (const Seen& s : seen_) {
    const AiAgent* a = now - s.since < kReactionSeconds ? nullptr : liveAgent(s.zombie);
    if (!a) continue;
    const float d = glm::distance(s.zombie->position(), eye);
    if (atHand(s, *a)) {
      if (blowsHurt(*a) > hardest || (blowsHurt(*a) == hardest && d < bestDistance)) {
        hardest = blowsHurt(*a);
        bestDistance = d;
        best = s.zombie.get();
      }
      continue;
    }
    if (hardest > 0.0f) continue;
    // Let it walk into the blast: they are left to gather for a grenade. By a drum, only the
    // nearest get bullets.
    if (grenades ? !(bitten && d < kMeleeReach) : byDrum && d > kHoldFireBeyond) continue;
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
  const int kills = killsMade();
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
  // Stuck against something (a kerb, debris, the fallen): a jump, and a step to one side and
  // then the other until the walk makes ground again.
  const double now = w_.clock().sceneTime;
  if (!go || along() > progressAlong_ + kProgress) {
    progressAlong_ = along();
    progressSince_ = now;
  } else if (now - progressSince_ > kStuckAfter) {
    w_.controls().press("Jump");
    sidestep_ = sidestep_ > 0.0f ? -1.0f : 1.0f;
    sidestepUntil_ = now + kSidestep;
    progressSince_ = now;
  }
  axis("Vertical", go ? 1.0f : 0.0f);
  // Keep to the middle of the road, away from the parked cars.
  const float middle = std::clamp(-lateral() * kKeepToMiddle * facing, -1.0f, 1.0f);
  axis("Horizontal", go ? (now < sidestepUntil_ ? sidestep_ : middle) : 0.0f);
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
    auto consider = [&](int i, float keep) {
      const SceneObject* o = s->Weapons[static_cast<std::size_t>(i)].get();
      const genericShooter* g = o ? o->getInChildren<genericShooter>(true) : nullptr;
      if (!g || g->currentammo + g->ammo <= 0) return;
      const float worth =
          keep * static_cast<float>(g->currentammo + g->ammo) * g->damage * static_cast<float>(g->projectilecount);
      if (sideTime && o->name() == sideGun_) most = 1e30f, wanted = o->name();
      if (worth > most) most = worth, wanted = o->name();
    };
    // The gun in hand is kept against one nearly as good: a change costs the hands for as long
    // as the cycle takes to come round to the other.
    if (s->weaponIndex >= 0 && s->weaponIndex < static_cast<int>(s->Weapons.size())) consider(s->weaponIndex, kKeepInHand);
    for (int i : reachable) consider(i, 1.0f);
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
  const int kills = killsMade();
  return kills >= rule->kills && !sideOpen();
}

// Enough zombies on their way for a grenade to be worth waiting for.
bool Pilot::crowdComing() const {
  const SceneObject* p = player_.get();
  if (!p) return false;
  int coming = 0;
  for (const Seen& z : seen_)
    if (const AiAgent* a = liveAgent(z.zombie); a && a->alerted() && glm::distance(z.last, p->position()) < kCrowdWithin)
      ++coming;
  return coming >= headsWanted();
}

bool Pilot::atHand(const Seen& s, const AiAgent& a) const {
  const SceneObject* p = player_.get();
  if (!p) return false;
  glm::vec3 flat = s.last - p->position();
  flat.y = 0.0f;
  return glm::length(flat) < a.kind.reach + kAtHand;
}

bool Pilot::zombieAtHand() const {
  for (const Seen& s : seen_)
    if (const AiAgent* a = liveAgent(s.zombie); a && atHand(s, *a)) return true;
  return false;
}

// The mission's kill sum: the guns' kills and the blasts'.
int Pilot::killsMade() const {
  return w_.store().getInt("TotalKilledZombies") + w_.store().getInt("KilledByBarrel") +
         w_.store().getInt("KilledByGrenade");
}

bool Pilot::anyAlive() const {
  for (const Seen& s : seen_)
    if (liveAgent(s.zombie)) return true;
  return false;
}

bool Pilot::passedBy(const MetalBarrel& b) const {
  for (const Ref<MetalBarrel>& d : passed_)
    if (d.get() == &b) return true;
  return false;
}

bool Pilot::drumNearby() const {
  const SceneObject* p = player_.get();
  if (!p) return false;
  for (const MetalBarrel* b : drums())
    if ((barrelIntact(*b) || b->burning()) && !passedBy(*b) &&
        glm::distance(b->object().position(), p->position()) < kDrumNearby)
      return true;
  return false;
}

// Waiting by drums that no crowd comes past is time the clock does not give back: after a while
// with no blast kill the bot walks on and leaves those drums to be shot in passing.
void Pilot::watchTheDrums(double now) {
  const mission::Objective* rule = mission::objectiveFor(mission_);
  if (rule->sideCounter != "KilledByBarrel") return;
  const int blasts = w_.store().getInt(rule->sideCounter);
  if (!drumNearby() || blasts != blastsSeen_) {
    drumWait_ = -1.0;
    blastsSeen_ = blasts;
    return;
  }
  if (drumWait_ < 0.0) drumWait_ = now;
  // Early on there is time to wait; the patience runs only once a share of the clock is spent.
  const MissionClock* clock = clock_.get();
  const GamePlay* game = GamePlay::instance.get();
  const bool early = clock && game && clock->timeLeft > game->totaltime * (1.0f - kDrumClockShare);
  if (early || now - drumWait_ < kDrumPatience) return;
  const SceneObject* p = player_.get();
  for (MetalBarrel* b : drums())
    if (p && glm::distance(b->object().position(), p->position()) < kDrumNearby && !passedBy(*b)) passed_.emplace_back(b);
  drumWait_ = -1.0;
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
  const int kills = killsMade();
  // Grenades in hand (or in a crate ahead) are thrown from where the player stands: only a
  // player near the end of his health lets them go.
  const bool armed = rule->sideCounter == "KilledByGrenade" && grenadesToCome() > 0;
  const bool spent = health && health->CurrentHealth < (armed ? kLastStand : kGiveUpBelow) && kills >= rule->kills;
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
  watchTheDrums(now);
  const glm::vec3 eye = cam->position();

  // Grenades: a group far enough off, with the side mission still to do.
  const mission::Objective* rule = mission::objectiveFor(mission_);
  watchTheClock();
  // The job done on a route: run for its end, down the middle of the road, past what comes,
  // stopping only for a zombie in the way.
  float nearest = 1e9f;
  for (const Seen& s : seen_)
    if (liveAgent(s.zombie)) nearest = std::min(nearest, glm::distance(s.zombie->position(), p->position()));
  // Short of time for the walk left, it walks on while it fights.
  const MissionClock* clock = clock_.get();
  const float walkLeft = std::max(0.0f, static_cast<float>(rule->distance) + kPastTheEnd - along()) / kWalkingSpeed;
  const bool hurry = rule->hasDistance() && clock && clock->timeLeft > 0.0f && clock->timeLeft < walkLeft * 2.0f + kHurrySpare;
  // The last of the route is run at full tilt: the zombies come out of the spawn points at the
  // end, and the player outruns them.
  const bool lastStretch = static_cast<float>(rule->distance) - along() < kLastStretch;
  // A crowd that has brought the run to a stop is fought off for a while: pressing on into it
  // goes nowhere.
  if (jobDone() && zombieAtHand() && now - progressSince_ > kBlocked) blockedUntil_ = now + kFightClear;
  const bool blocked = now < blockedUntil_ && zombieAtHand();
  if (rule->hasDistance() && jobDone() && !blocked && (hurry || lastStretch || nearest > kInTheWay)) {
    turnToward(eye, eye + routeForward_ * 10.0f, dt);
    set("Fire1", false);
    set("Aim", false);
    set("Fire2", true);
    walk(false);
    return;
  }
  followGrenades();
  if (throwGrenade(eye, dt)) {
    walk(true);
    return;
  }

  const Aim aim = chooseTarget(now, eye);
  const float distance = nearest;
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
