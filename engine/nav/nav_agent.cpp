/*
 * Keeps an agent's destination and answers questions about its walk from its entry in the crowd.
 * Without a Navigation the destination is only stored, and the request follows when the agent is
 * placed in a crowd. With no crowd or no index, hasPath is false and the velocity is zero.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>

#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace dm {

bool NavAgent::setDestination(const glm::vec3& p) {
  destination_ = p;
  wantsTarget_ = true;
  remaining_ = std::numeric_limits<float>::infinity();
  if (!nav_) return true;  // asked once the agent is enabled
  return nav_->requestTarget(*this);
}

void NavAgent::resetPath() {
  if (nav_)
    nav_->stopAgent(*this);
  else
    wantsTarget_ = false;
}

bool NavAgent::pathPending() const {
  if (!wantsTarget_) return false;
  if (!nav_) return false;
  // Waiting for the scene's mesh counts as pending; a mesh that failed to build does not.
  if (!nav_->crowd()) return nav_->awaitingBuild();
  if (index_ < 0) return false;
  const dtCrowdAgent* ag = nav_->crowd()->getAgent(index_);
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavAgent::hasPath() const {
  if (!wantsTarget_ || !nav_ || !nav_->crowd() || index_ < 0) return false;
  return nav_->crowd()->getAgent(index_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavAgent::remainingDistance() const {
  // remaining_ is refreshed only by a crowd update with a valid path, so the pending case is
  // answered here first.
  if (pathPending()) return std::numeric_limits<float>::infinity();
  return remaining_;
}

glm::vec3 NavAgent::velocity() const {
  if (!nav_ || !nav_->crowd() || index_ < 0) return glm::vec3(0.0f);
  const float* v = nav_->crowd()->getAgent(index_)->vel;
  return {v[0], v[1], v[2]};
}

}  // namespace dm
