// A zombie's behaviour as schedules: each state runs a short list of tasks in order, and a few
// conditions break a schedule off (a zombie hurt mid-swing staggers, one that reaches the
// player while turning toward it strikes). When a schedule ends or is broken off, the agent
// picks the next one from what it knows (AiAgent::selectSchedule).
#pragma once

#include <cstdint>
#include <iterator>

namespace dm {

enum class AiState : std::uint8_t { Idle, Alerted, Chase, Attack, Stagger, Dead };

enum class AiTask : std::uint8_t {
  Idle,      // stands until it knows of the player and there is one to go after
  Face,      // turns toward the player for the kind's alertTime
  Chase,     // walks or runs after the player on the navigation mesh until in reach
  WindUp,    // raises its arms for the kind's windUp, turning to follow the player
  Strike,    // the blow: lands if the player is still in reach
  Cooldown,  // recovers for the kind's cooldown
  Stagger,   // reels for the kind's staggerTime
  Fall,      // ragdoll or death animation, until the body has come to rest
  LieStill,  // the body stays as it fell
};

// Conditions, as bits. Set by the senses and by damage; the momentary ones last one frame.
enum AiCondition : unsigned {
  kCondStaggered = 1u << 0,   // a blow that staggers has landed on it
  kCondInReach = 1u << 1,     // the player stands within its reach
  kCondPlayerGone = 1u << 2,  // there is no player to go after (none in the scene, or dead)
};

struct AiSchedule {
  AiState state;
  AiTask tasks[3];
  int taskCount;
  unsigned interrupts;  // the conditions that break it off
};

inline constexpr AiSchedule kSchedules[] = {
    {AiState::Idle, {AiTask::Idle}, 1, kCondStaggered},
    {AiState::Alerted, {AiTask::Face}, 1, kCondStaggered | kCondInReach | kCondPlayerGone},
    {AiState::Chase, {AiTask::Chase}, 1, kCondStaggered | kCondPlayerGone},
    {AiState::Attack, {AiTask::WindUp, AiTask::Strike, AiTask::Cooldown}, 3, kCondStaggered | kCondPlayerGone},
    {AiState::Stagger, {AiTask::Stagger}, 1, 0},
    {AiState::Dead, {AiTask::Fall, AiTask::LieStill}, 2, 0},
};

// scheduleFor looks a schedule up by its state's number.
constexpr bool schedulesInStateOrder() {
  for (int i = 0; i < static_cast<int>(std::size(kSchedules)); ++i)
    if (static_cast<int>(kSchedules[i].state) != i) return false;
  return true;
}
static_assert(schedulesInStateOrder(), "kSchedules must list the states in the order AiState declares them");

inline const AiSchedule& scheduleFor(AiState s) { return kSchedules[static_cast<int>(s)]; }

inline const char* stateName(AiState s) {
  switch (s) {
    case AiState::Idle: return "idle";
    case AiState::Alerted: return "alerted";
    case AiState::Chase: return "chase";
    case AiState::Attack: return "attack";
    case AiState::Stagger: return "stagger";
    case AiState::Dead: return "dead";
  }
  return "?";
}

}  // namespace dm
