// NavAgent: walks its object on the navigation mesh toward a destination (DetourCrowd).
// Disabling it takes it out of the crowd; enabling it again puts it back where its object
// stands now, snapped to the mesh. Moving the object by hand teleports the agent.
#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/subsystem_member.h"
#include "engine/nav/navigation.h"

namespace dm {

class NavAgent : public SubsystemMember<Navigation, NavAgent, &Navigation::addAgent,
                                         &Navigation::removeAgent> {
  DM_COMPONENT(NavAgent)
 public:
  float speed = 3.5f;         // top speed, metres per second
  float acceleration = 8.0f;  // metres per second squared
  float angularSpeed = 360.0f;  // degrees per second the object turns toward its motion
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool updateRotation = true;  // turn the object to face where it walks
  // Steer round other agents by sampling velocities; off, it only keeps its distance from
  // them (separation), which costs next to nothing.
  bool avoidance = true;

  // Sets off toward `p`; a point off the mesh goes to the nearest point on it. Returns false
  // when no point of the mesh is near enough (the agent then stays).
  bool setDestination(const glm::vec3& p);
  void resetPath();
  const glm::vec3& destination() const { return destination_; }

  // The path is still being worked out.
  bool pathPending() const;
  // Walking a path toward the destination (false once arrived).
  bool hasPath() const;
  // Along the path to the destination: exact once the destination is among the next four
  // corners, before that the straight line from the fourth corner is added. Infinity while
  // the path is pending, the last value once arrived.
  float remainingDistance() const;
  glm::vec3 velocity() const;
  bool onMesh() const { return index_ >= 0; }

 private:
  friend class Navigation;
  Navigation* nav_ = nullptr;
  int index_ = -1;  // in the crowd
  std::uint64_t order_ = 0;
  bool wantsTarget_ = false;  // a destination is set and not reached
  glm::vec3 destination_{0.0f};
  float remaining_ = 0.0f;
  glm::vec3 written_{0.0f};  // where we last put the object
  float paramSpeed_ = -1.0f, paramAcceleration_ = -1.0f, paramRadius_ = -1.0f, paramHeight_ = -1.0f;
  bool paramAvoidance_ = true;
};

}  // namespace dm
