// PhysicsWorld: the world's physics, on Bullet. Colliders, rigid bodies, character
// controllers and joints register here while they are active. Each physics step it brings
// colliders up to date with their objects, advances the simulation, writes dynamic bodies'
// poses back to their objects, and raises trigger enter/stay/exit and contact moments on
// every component of both objects. It answers ray and sphere queries with layer masks.
//
// Layers: a collider takes its object's layer. Two colliders touch only when each one's
// layer collides with the other's (the collision matrix below, symmetric, so filtering
// holds both ways); "noCollision" collides with nothing. Queries pick colliders by their
// layer against the query's mask only, so a ray can still find a "noCollision" collider.
//
// Events need at least one side that moves under physics: a rigid body (dynamic or
// kinematic) or a character controller. Two static colliders never raise anything. Pairs
// of two triggers raise nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace dm {

class World;
class SceneObject;
class Collider;
class RigidBody;
class Joint;
struct CarriedSet;

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() const { return world_; }

  // --- Settings -------------------------------------------------------------------------
  void setGravity(const glm::vec3& g);
  const glm::vec3& gravity() const { return gravity_; }
  void setLayersCollide(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;
  LayerMask collisionMask(int layer) const;

  // --- Queries (they see every change made so far, teleports included) -------------------
  // The nearest hit along a ray of `maxDistance` from `origin` (direction need not be unit).
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               LayerMask mask, RayHit& out, TriggerQuery triggers = TriggerQuery::Ignore);
  // The same ray against the physics as its last step left it, changes since not brought in:
  // for a watcher between frames (the bot), whose looking must leave the run as it was.
  bool raycastAsStepped(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                        RayHit& out, TriggerQuery triggers = TriggerQuery::Ignore) const;
  // Every collider overlapping the sphere, in creation order of the colliders, each once.
  // `out` is cleared first; its capacity is reused. With `among` (sorted by address), only
  // the colliders in it are measured and reported: a blast after the heads in a crowd
  // passes over the limbs and the street without measuring each. Spheres, boxes and capsules
  // among them are measured where their objects stand now, with nothing else brought up to
  // date first.
  void overlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                     std::vector<Collider*>& out, TriggerQuery triggers = TriggerQuery::Ignore,
                     const std::vector<Collider*>* among = nullptr);
  // The camera ray through a screen point (see camera_ray.h); raises the tap moment on the
  // components of the struck collider's object. Returns whether something was struck.
  bool tap(const SceneObject& cameraObject, float fovDeg, float aspect, glm::vec2 screen01,
           RayHit* hitOut = nullptr, float maxDistance = 1000.0f, LayerMask mask = kAllLayers);

  // --- Subsystem moments ------------------------------------------------------------------
  void physicsStep(float stepSeconds) override;
  void sceneUnloading() override;

  // Brings the Bullet world up to date with objects that moved, so a query or a sweep sees
  // them. Queries call it themselves.
  void sync();

  // --- For the engine's own components ---------------------------------------------------
  btDiscreteDynamicsWorld& bullet() { return *dynamics_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }  // creation order
  Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void rebuildCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void rebuildBody(RigidBody& b);  // kinematic switch, mass change: re-adds to the world
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  std::uint64_t nextOrder() { return ++orderCounter_; }
  int filterGroup(int layer) const { return static_cast<int>(layerBit(layer)); }
  int filterMask(int layer) const { return static_cast<int>(collisionMask(layer)); }

 private:
  struct Pair {
    std::uint64_t a = 0, b = 0;  // collider orders, a < b
    Ref<Collider> first, second;
    bool trigger = false;
    glm::vec3 point{0.0f}, normal{0.0f};  // normal from second toward first
    // While its enter is being told: how many of each side's components have been given it
    // (-1: all), so a pair ended meanwhile tells its exit to those only.
    int heardFirst = -1, heardSecond = -1;
    std::uint32_t found = 0;  // the step's order of finding, among the pairs of one step
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool sameKey(const Pair& o) const { return a == o.a && b == o.b; }
  };
  enum class Moment { Enter, Stay, Exit, Contact };
  struct Event {
    Pair pair;
    Moment moment;
  };

  void makeStandalone(Collider& c);
  void dropStandalone(Collider& c);
  void joinCarried(Collider& c, RigidBody& b);
  void leaveCarried(Collider& c);
  void rebuildCarried(CarriedSet& s);
  void syncCarried(CarriedSet& s);
  void buildBodyShape(RigidBody& b);
  void syncCollider(Collider& c);
  void syncBody(RigidBody& b);
  void writeBack();
  void hastenSleep();
  // The registered colliders of `root` and everything under it, appended in creation order.
  void collectColliders(const SceneObject& root, std::vector<Collider*>& out) const;
  bool measureAmong(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                    const std::vector<Collider*>& among, std::vector<Collider*>& out) const;
  void collectPairs();
  void raiseEvents();
  void endPairsOf(Collider& c);
  void deliverPair(const Pair& p, Moment m);
  void deliver(Collider& receiver, Collider& other, Moment m, const Pair& p, bool receiverIsFirst);
  Pair* findPair(const Pair& key);
  void buildPendingJoints();
  void refreshLayers();

  World& world_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<LayerMask, 32> matrix_{};

  struct BulletParts;
  std::unique_ptr<BulletParts> parts_;
  btDiscreteDynamicsWorld* dynamics_ = nullptr;

  std::vector<Collider*> colliders_;  // registered, creation order
  std::vector<RigidBody*> bodies_;    // registered, creation order
  std::vector<Collider*> ownColliders_;  // addBody's, kept between calls
  std::vector<Joint*> joints_;        // registered, creation order
  std::vector<Pair> pairs_;           // touching now, sorted
  std::vector<Pair> nextPairs_;       // scratch for the step being judged
  std::vector<Event> events_;         // scratch: the step's moments, in pair order
  std::vector<std::vector<Handle>> scratch_;  // component lists, one per delivery depth
  int depth_ = 0;
  std::uint64_t orderCounter_ = 0;
  std::uint64_t syncedEpoch_ = 0;
  bool jointsPending_ = false;
  bool delivering_ = false;
};

}  // namespace dm
