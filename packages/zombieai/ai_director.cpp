#include "packages/zombieai/ai_director.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "packages/zombieai/ai_agent.h"
#include "packages/zombieai/player_damage_receiver.h"

namespace dm {

namespace {

// The crowd's avoidance slot every NavAgent walks with.
constexpr int kAgentAvoidanceSlot = 3;

// Velocity sampling for a horde. Detour's defaults (7 directions, 2 rings, 5 refinements) are
// built for a few careful walkers and cost about as much as the rest of a frame at 50 agents;
// zombies shuffling after one player look no different with 3 refinements, and a short
// horizon lets them bunch up on the player as a horde should, rather than fanning out.
dtObstacleAvoidanceParams hordeAvoidance() {
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.0f;
  p.gridSize = 33;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 2;
  return p;
}

bool sameAvoidance(const dtObstacleAvoidanceParams& a, const dtObstacleAvoidanceParams& b) {
  return a.adaptiveDivs == b.adaptiveDivs && a.adaptiveRings == b.adaptiveRings &&
         a.adaptiveDepth == b.adaptiveDepth && a.horizTime == b.horizTime;
}

}  // namespace

AiDirector::AiDirector(World& world) : world_(world) {}

SceneObject* AiDirector::player() {
  const std::uint64_t frame = world_.clock().frameCount;
  SceneObject* p = player_.get();
  if (!p || !p->activeInHierarchy()) {
    // While there is none, looked for at most once a frame.
    if (lookedForPlayer_ == frame && frame != 0) return nullptr;
    lookedForPlayer_ = frame;
    p = world_.findWithTag("Player");
    player_ = p;
    receiver_.reset();
    lookedForReceiver_ = 0;
    if (!p) return nullptr;
  }
  if (!receiver_ && (lookedForReceiver_ != frame || frame == 0)) {
    // The player may get its receiver after zombies first saw it: looked for again each frame.
    lookedForReceiver_ = frame;
    receiver_ = p->root().getInChildren<PlayerDamageReceiver>();
  }
  return p;
}

PlayerDamageReceiver* AiDirector::receiver() {
  player();
  return receiver_.get();
}

void AiDirector::noiseAt(const glm::vec3& point, float loudness) {
  for (AiAgent* a : agents_) a->hear(point, loudness);
}

void AiDirector::add(AiAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  const auto at = std::upper_bound(agents_.begin(), agents_.end(), &agent, [](const AiAgent* x, const AiAgent* y) {
    return x->object().sequence() < y->object().sequence();
  });
  agents_.insert(at, &agent);
}

void AiDirector::remove(AiAgent& agent) { std::erase(agents_, &agent); }

float AiDirector::nextPhase() {
  // The golden ratio's fractional steps fill [0, 1) evenly for any count of agents.
  const double x = static_cast<double>(phases_++) * 0.6180339887498949;
  return static_cast<float>(x - std::floor(x));
}

void AiDirector::frame(float) {
  if (!agents_.empty()) tuneCrowd();
}

void AiDirector::sceneUnloading() {
  player_.reset();
  receiver_.reset();
  lookedForPlayer_ = lookedForReceiver_ = 0;
}

void AiDirector::tuneCrowd() {
  // The crowd is made afresh whenever the mesh is built, so this is checked every frame.
  const Navigation* nav = world_.findSubsystem<Navigation>();
  dtCrowd* crowd = nav ? nav->crowd() : nullptr;
  if (!crowd) return;
  static const dtObstacleAvoidanceParams horde = hordeAvoidance();
  const dtObstacleAvoidanceParams* now = crowd->getObstacleAvoidanceParams(kAgentAvoidanceSlot);
  if (now && !sameAvoidance(*now, horde)) crowd->setObstacleAvoidanceParams(kAgentAvoidanceSlot, &horde);
}

void noiseAt(World& world, const glm::vec3& point, float loudness) {
  if (AiDirector* d = world.findSubsystem<AiDirector>()) d->noiseAt(point, loudness);
}

}  // namespace dm
