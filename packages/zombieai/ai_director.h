// AiDirector: what the zombies of a scene share. It keeps the active agents in creation order,
// finds the player once for all of them, hands each agent its own phase so a horde's senses
// and path requests spread over the frames, carries noises to the agents in earshot, and sets
// the crowd's avoidance to what a horde needs.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace dm {

class AiAgent;
class PlayerDamageReceiver;
class SceneObject;
class World;

class AiDirector : public Subsystem {
 public:
  explicit AiDirector(World& world);

  // The "Player"-tagged object; while there is none it is looked for at most once a frame.
  SceneObject* player();
  // The player's damage receiver (on the tagged object's tree), or null.
  PlayerDamageReceiver* receiver();

  // A noise at `point` (a shot): every agent within its hearing range × `loudness` hears it.
  void noiseAt(const glm::vec3& point, float loudness);

  const std::vector<AiAgent*>& agents() const { return agents_; }

  // For AiAgent.
  void add(AiAgent& agent);
  void remove(AiAgent& agent);
  // A fraction in [0, 1) for the next agent, spread evenly however many come.
  float nextPhase();

  void frame(float frameSeconds) override;
  void sceneUnloading() override;

 private:
  void tuneCrowd();

  World& world_;
  std::vector<AiAgent*> agents_;  // active, creation order
  ObjectRef player_;
  Ref<PlayerDamageReceiver> receiver_;
  std::uint64_t lookedForPlayer_ = 0;    // frame of the last search that found none
  std::uint64_t lookedForReceiver_ = 0;  // the same for the player's receiver
  std::uint32_t phases_ = 0;
};

// Called by the guns (and anything loud): zombies within earshot of `point` are alerted.
// A scene without zombies ignores it.
void noiseAt(World& world, const glm::vec3& point, float loudness = 1.0f);

}  // namespace dm
