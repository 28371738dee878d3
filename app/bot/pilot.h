// The bot's hands in a mission: it reads the street (zombies, barrels, its gun's rounds, the
// store's counters) and answers through the named controls alone, as a thumb and a finger
// would: walking with "Horizontal"/"Vertical", turning with "LookX"/"LookY" no faster than a
// person can and only after a person's reaction time, shooting, aiming, reloading, throwing,
// cycling the weapons with "N" and pressing the painkiller button when hurt.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"

namespace dm {
class Console;
class MetalBarrel;
class MissionClock;
class VerdelAIPlayerHealth;
class World;
class AiAgent;
class AmmoPickup;
class genericShooter;
class grenade;
class throwgrenade;
}  // namespace dm

namespace dm::app {

// What a person can do with a view: the fastest turn and the time to react to something new.
inline constexpr float kTurnDegreesPerSecond = 360.0f;
inline constexpr float kReactionSeconds = 0.2f;

class Pilot {
 public:
  // `sideGun`: the gun object whose kills the side mission counts ("" for none).
  Pilot(World& world, Console& console, int mission, std::string sideGun);

  // Reads the world after a frame and queues the next frame's controls.
  void act();
  // Lets go of every control (the mission is over).
  void letGo();

  int shots() const { return shots_; }
  int hits() const { return hits_; }

 private:
  struct Seen {
    ObjectRef zombie;
    double since = 0.0;  // game time it was first noticed
    glm::vec3 last{0.0f};      // where it was at the last frame
    glm::vec3 velocity{0.0f};  // how it has been moving, smoothed
    bool tracked = false;
  };
  struct Aim {
    glm::vec3 point{0.0f};
    bool valid = false;
    bool barrel = false;
  };
  // Where a grenade should burst, and how many zombies it should find there.
  struct Burst {
    glm::vec3 point{0.0f};
    int caught = 0;
  };
  // A throw from the first turn of the view to the grenade leaving the hand.
  enum class Throw { None, Aiming, Pressed, Letting };

  bool sideOpen() const;
  const std::vector<MetalBarrel*>& drums() const;
  bool anyAlive() const;
  int killsMade() const;
  bool atHand(const Seen& s, const AiAgent& a) const;
  bool zombieAtHand() const;
  bool crowdComing() const;
  bool jobDone() const;
  bool drumNearby() const;
  bool passedBy(const MetalBarrel& b) const;
  void watchTheDrums(double now);
  void watchTheClock();
  void noticeZombies(double now);
  Aim chooseTarget(double now, const glm::vec3& eye);
  Aim barrelShot(const glm::vec3& eye) const;
  glm::vec3 ahead(const Seen& s, float seconds) const;
  Burst bestBurst(float seconds) const;
  int grenadesToCome() const;
  int headsWanted() const;
  bool throwWanted(const Burst& b) const;
  bool throwGrenade(const glm::vec3& eye, float dt);
  struct Flight {
    float along = 0.0f;  // metres a second over the ground
    float land = 0.0f;   // seconds until it lands
  };
  Flight flight(float pitch, float height) const;
  float burstDistance(float pitch, float height) const;
  float pitchFor(float distance, float height) const;
  float throwReach() const;
  void followGrenades();
  bool clearShot(const glm::vec3& eye, const glm::vec3& point, bool barrel) const;
  void turnToward(const glm::vec3& eye, const glm::vec3& point, float dt);
  void walk(bool threatened);
  void weapons(bool engaged, float targetDistance);
  void countShots();
  void set(const char* control, bool held);
  void axis(const char* control, float value);
  float along() const;    // metres down the route from the start
  float lateral() const;  // metres right of the route's middle

  World& w_;
  Console& console_;
  int mission_;
  std::string sideGun_;
  ObjectRef player_, camera_;
  glm::vec3 start_{0.0f}, routeForward_{0.0f, 0.0f, -1.0f};
  std::vector<Seen> seen_;
  Ref<VerdelAIPlayerHealth> health_;
  Ref<MissionClock> clock_;
  std::vector<Ref<MetalBarrel>> barrels_;
  mutable std::vector<MetalBarrel*> drums_;  // barrels_ still standing, refilled on each look
  std::vector<Ref<genericShooter>> guns_;
  ObjectRef target_;
  double targetSince_ = 0.0;
  bool gaveUpSide_ = false;
  Throw throw_ = Throw::None;
  Burst plan_;                // where the grenade under way is meant to burst
  double throwSince_ = 0.0;   // when the current stage of the throw began
  int grenadesBefore_ = 0;
  // What the arm does with a grenade, learnt from the grenades thrown: the speed it leaves the
  // hand at, the share of its time after landing that it keeps rolling, and its fuse.
  Ref<throwgrenade> thrower_;
  float launchSpeed_ = 0.0f;
  float rollShare_ = 0.0f;
  float fuse_ = 2.0f;
  std::vector<grenade*> live_;  // refilled while a throw is followed
  struct InFlight {
    Ref<grenade> g;
    glm::vec3 from{0.0f}, last{0.0f};
    float pitch = 0.0f;
    bool measured = false;
  };
  std::vector<InFlight> flying_;
  std::vector<Ref<AmmoPickup>> crates_;
  std::vector<Ref<MetalBarrel>> passed_;  // drums waited by in vain
  double drumWait_ = -1.0;
  int blastsSeen_ = 0;
  double painKillerTried_ = -1.0;
  double lastThrow_ = -10.0;
  double lastCycle_ = -10.0;
  double progressSince_ = 0.0;  // when the walk last made ground
  float progressAlong_ = 0.0f;
  double sidestepUntil_ = -1.0;
  double blockedUntil_ = -1.0;  // a crowd in the way of the run is fought until then
  float sidestep_ = -1.0f;
  int shots_ = 0, hits_ = 0;
  int lastShotCount_ = 0;
  long long lastHealthSum_ = 0;
  std::vector<std::pair<std::string, bool>> held_;  // controls this pilot holds now
  std::vector<std::pair<std::string, float>> axes_;
};

}  // namespace dm::app
