#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_trail.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/camera_ray.h"
#include "engine/physics/carried_set.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace dm {

namespace {

// A new pair counts as touching once a contact point is this deep (metres, negative is
// penetration); an existing pair lasts while Bullet keeps any contact point for it (until the
// shapes part by more than its 2 cm breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;

// Two-way layer filtering, and no pairs between two static colliders (they never move, so
// there is nothing to tell about them and nothing to solve).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !(a->isStaticObject() && b->isStaticObject());
  }
};

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Queries pick by the collider's layer against the query's mask, one way: a query is not a
// layer of its own.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    if ((static_cast<LayerMask>(p->m_collisionFilterGroup) & mask) == 0) return false;
    return triggers || !isTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  LayerMask mask;
  bool triggers;
  int part = -1, index = -1;
};

struct SphereCallback : btCollisionWorld::ContactResultCallback {
  SphereCallback(const PhysicsWorld& w, const btCollisionObject* q, LayerMask m, bool t,
                 std::vector<Collider*>& o)
      : world(w), query(q), mask(m), triggers(t), out(o) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    if ((static_cast<LayerMask>(p->m_collisionFilterGroup) & mask) == 0) return false;
    return triggers || !isTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
    if (Collider* c = world.colliderOf(other->getCollisionObject(), firstIsQuery ? i1 : i0)) out.push_back(c);
    return 0;
  }
  const PhysicsWorld& world;
  const btCollisionObject* query;
  LayerMask mask;
  bool triggers;
  std::vector<Collider*>& out;
};

// What the broadphase finds in a sphere query's box, filtered as SphereCallback filters.
struct SphereCandidates : btBroadphaseAabbCallback {
  SphereCandidates(LayerMask m, bool t, std::vector<const btCollisionObject*>& o) : mask(m), triggers(t), out(o) {
    out.clear();
  }
  bool process(const btBroadphaseProxy* p) override {
    if ((static_cast<LayerMask>(p->m_collisionFilterGroup) & mask) == 0) return true;
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (triggers || !isTriggerObject(o)) out.push_back(o);
    return true;
  }
  LayerMask mask;
  bool triggers;
  std::vector<const btCollisionObject*>& out;
};

// Whether sphereReaches measures this kind of shape itself.
bool measurable(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
    case BOX_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case EMPTY_SHAPE_PROXYTYPE: return true;
    default: return false;
  }
}

// Whether a sphere reaches a convex primitive at `pose`: 1 it does, 0 it does not, -1 the
// shape is of another kind (ask Bullet). Touching counts.
int sphereReaches(const btCollisionShape& shape, const btTransform& pose, const btVector3& centre, btScalar radius) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return (centre - pose.getOrigin()).length2() <= r * r ? 1 : 0;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 local = pose.invXform(centre);
      btVector3 nearest = local;
      nearest.setMax(-half);
      nearest.setMin(half);
      return (local - nearest).length2() <= radius * radius ? 1 : 0;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      const btVector3 local = pose.invXform(centre);
      btVector3 nearest(0, 0, 0);
      nearest[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      const btScalar r = radius + capsule.getRadius();
      return (local - nearest).length2() <= r * r ? 1 : 0;
    }
    default: return measurable(shape) ? 0 : -1;  // an empty shape reaches nothing
  }
}

// The newest transform change on `o` and its parents up to `stop` (excluded; null: all of them).
// While it stays the same, so does o's pose relative to `stop` (or in the world).
std::uint64_t stampUpTo(const SceneObject& o, const SceneObject* stop) {
  std::uint64_t stamp = 0;
  for (const SceneObject* x = &o; x && x != stop; x = x->parent()) stamp = std::max(stamp, x->transformStamp());
  return stamp;
}

// Being removed, with an object above it or on its own.
bool leaving(const SceneObject& o) {
  for (const SceneObject* x = &o; x; x = x->parent())
    if (x->removalPending()) return true;
  return false;
}

btTransform poseOf(const SceneObject& o) { return btTransform(bt::q(o.rotation()), bt::v(o.position())); }

template <class T>
void insertByOrder(std::vector<T*>& list, T* item) {
  auto at = std::upper_bound(list.begin(), list.end(), item,
                             [](const T* a, const T* b) { return a->order() < b->order(); });
  list.insert(at, item);
}

// Takes `item` out of a list kept in creation order: found by its order, not by a walk (a
// corpse's limbs leave a list of the whole street's colliders one after another).
template <class T>
void eraseByOrder(std::vector<T*>& list, T* item) {
  auto at = std::lower_bound(list.begin(), list.end(), item,
                             [](const T* a, const T* b) { return a->order() < b->order(); });
  while (at != list.end() && (*at)->order() == item->order() && *at != item) ++at;
  if (at != list.end() && *at == item) {
    list.erase(at);
    return;
  }
  std::erase(list, item);  // not where its order says: a list out of order is still served
}

}  // namespace

struct PhysicsWorld::BulletParts {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
  std::vector<const btCollisionObject*> candidates;  // a sphere query's, kept between queries
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), parts_(std::make_unique<BulletParts>()) {
  dynamics_ = &parts_->world;
  dynamics_->getPairCache()->setOverlapFilterCallback(&parts_->filter);
  // Static colliders sleep; we refresh their bounds ourselves when their objects move.
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->setGravity(bt::v(gravity_));
  parts_->queryObject.setCollisionShape(&parts_->querySphere);
  parts_->queryObject.setUserIndex(bt::kOwnerQuery);
  matrix_.fill(kAllLayers);
  const int none = layerNamed("noCollision");
  for (int l = 0; l < 32; ++l) setLayersCollide(none, l, false);
}

PhysicsWorld::~PhysicsWorld() {
  // Components unregister before the world drops its subsystems; anything left is cut loose.
  for (Joint* j : joints_) {
    j->destroy();
    j->physics_ = nullptr;
  }
  for (RigidBody* b : bodies_) {
    if (b->body_) dynamics_->removeRigidBody(b->body_.get());
    for (auto& s : b->carried_) {
      dynamics_->removeCollisionObject(&s->object);
      for (Collider* c : s->members) c->carried_ = nullptr;
    }
    b->carried_.clear();
    b->physics_ = nullptr;
  }
  for (Collider* c : colliders_) {
    dropStandalone(*c);
    c->physics_ = nullptr;
  }
}

// --- Settings ---------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(bt::v(g));
  for (RigidBody* b : bodies_)
    if (b->body_ && b->useGravity) {
      b->body_->setGravity(bt::v(g));
      b->body_->activate(true);
    }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (collide) {
    matrix_[a] |= layerBit(b);
    matrix_[b] |= layerBit(a);
  } else {
    matrix_[a] &= ~layerBit(b);
    matrix_[b] &= ~layerBit(a);
  }
  // Proxies already in the world take the new matrix at the next step.
  for (Collider* c : colliders_) c->layer_ = -1;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  return a >= 0 && a < 32 && b >= 0 && b < 32 && (matrix_[a] & layerBit(b)) != 0;
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? matrix_[layer] : 0u;
}

// --- Registration -----------------------------------------------------------------------------

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  switch (o->getUserIndex()) {
    case bt::kOwnerCollider: return static_cast<Collider*>(o->getUserPointer());
    case bt::kOwnerBody: {
      const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
      if (b->parts_.empty()) return nullptr;
      if (b->compoundShape_ && childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->parts_.size())
        return b->parts_[childIndex];
      return b->parts_.front();
    }
    case bt::kOwnerCarried: {
      const auto* s = static_cast<const CarriedSet*>(o->getUserPointer());
      if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= s->members.size()) return nullptr;
      return s->members[childIndex];
    }
    default: return nullptr;
  }
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.physics_) return;
  if (c.order_ == 0) c.order_ = nextOrder();
  c.physics_ = this;
  c.object().watchForPhysics();
  c.layer_ = c.object().layer();
  c.shapeScale_ = c.object().lossyScale();
  c.shape_ = c.makeShape(c.shapeScale_);
  insertByOrder(colliders_, &c);
  RigidBody* b = c.object().get<RigidBody>();
  const bool part = !c.isTrigger && !c.selfMoving_ && b;
  if (part && b->physics_) {
    c.body_ = b;
    insertByOrder(b->parts_, &c);
    rebuildBody(*b);
  } else if (part && b->enabled() && c.object().activeInHierarchy()) {
    // The body beside it joins in a moment (later in this same showing, or when its build
    // batch ends) and takes the collider in: putting it in the world on its own first would
    // only be undone. A piece of debris shown at a burst joins the world once, not twice.
  } else {
    makeStandalone(c);
  }
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.physics_ != this) return;
  endPairsOf(c);
  eraseByOrder(colliders_, &c);
  if (RigidBody* b = c.body_) {
    std::erase(b->parts_, &c);
    c.body_ = nullptr;
    c.childIndex_ = -1;
    rebuildBody(*b);  // before the shape goes: the body may be using it
  }
  dropStandalone(c);
  c.shape_.reset();
  c.physics_ = nullptr;
}

void PhysicsWorld::rebuildCollider(Collider& c) {
  if (c.physics_ != this) return;
  c.shapeScale_ = c.object().lossyScale();
  auto shape = c.makeShape(c.shapeScale_);
  if (RigidBody* b = c.body_) {
    std::swap(c.shape_, shape);
    rebuildBody(*b);
  } else if (c.carried_ && c.shape_ && shape && shape->isConvex()) {
    std::swap(c.shape_, shape);
    rebuildCarried(*c.carried_);  // before the old shape goes: the set holds it
  } else {
    dropStandalone(c);
    std::swap(c.shape_, shape);
    makeStandalone(c);
  }
}

void PhysicsWorld::makeStandalone(Collider& c) {
  if (!c.shape_ || c.standalone_ || c.carried_) return;
  // Convex shapes riding on a body join its compound; a triangle mesh stays on its own, so a
  // ray into it still names its triangle.
  if (!c.selfMoving_ && c.shape_->isConvex())
    if (RigidBody* carrier = c.attachedBody()) {
      joinCarried(c, *carrier);
      return;
    }
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape_.get());
  const glm::quat r = c.object().rotation();
  const glm::vec3 p = c.object().position();
  o->setWorldTransform(btTransform(bt::q(r), bt::v(p + r * (c.center * c.shapeScale_))));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  // A collider carried by a body above it, or a character capsule, moves: it is kinematic so
  // that events with static colliders are raised and dynamic bodies are pushed aside.
  const bool moving = c.selfMoving_ || c.attachedBody() != nullptr;
  int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o->setUserPointer(&c);
  o->setUserIndex(bt::kOwnerCollider);
  c.layer_ = c.object().layer();
  dynamics_->addCollisionObject(o.get(), filterGroup(c.layer_), filterMask(c.layer_));
  c.syncedPosition_ = p;
  c.syncedRotation_ = r;
  c.syncedStamp_ = stampUpTo(c.object(), nullptr);
  c.standalone_ = std::move(o);
}

void PhysicsWorld::dropStandalone(Collider& c) {
  if (c.carried_) leaveCarried(c);
  if (!c.standalone_) return;
  dynamics_->removeCollisionObject(c.standalone_.get());
  c.standalone_.reset();
}

namespace {

// Where a carried collider sits in its body's unscaled frame: the local transforms from its
// object up to the body's object, then the body's own scale (and, below a parent, the body's
// world matrix), so the pose is the one the collider's object has in the world.
btTransform carriedPose(const Collider& c, const SceneObject& carrier, const glm::vec3& centre,
                        const glm::vec3& shapeScale, glm::vec3& position, glm::quat& rotation) {
  const SceneObject* o = &c.object();
  glm::vec3 p{0.0f};
  glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
  if (o != &carrier) {
    p = o->localPosition();
    r = o->localRotation();
    for (const SceneObject* x = o->parent(); x && x != &carrier; x = x->parent()) {
      p = x->localPosition() + x->localRotation() * (x->localScale() * p);
      r = x->localRotation() * r;
    }
  }
  if (!carrier.parent()) {
    p *= carrier.localScale();
    r = glm::normalize(r);
  } else {
    const glm::quat bodyRotation = carrier.rotation();
    const glm::vec3 world = glm::vec3(carrier.localToWorld() * glm::vec4(p, 1.0f));
    const glm::quat inverse = glm::inverse(bodyRotation);
    p = inverse * (world - carrier.position());
    r = glm::normalize(inverse * glm::normalize(bodyRotation * r));
  }
  position = p;
  rotation = r;
  return btTransform(bt::q(r), bt::v(p + r * (centre * shapeScale)));
}

}  // namespace

void PhysicsWorld::joinCarried(Collider& c, RigidBody& b) {
  const int layer = c.object().layer();
  CarriedSet* set = nullptr;
  for (auto& s : b.carried_)
    if (s->layer == layer && s->trigger == c.isTrigger) set = s.get();
  if (!set) {
    auto made = std::make_unique<CarriedSet>();
    set = made.get();
    set->body = &b;
    set->layer = layer;
    set->trigger = c.isTrigger;
    btCollisionObject& o = set->object;
    o.setCollisionShape(&set->shape);
    int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setUserPointer(set);
    o.setUserIndex(bt::kOwnerCarried);
    b.carried_.push_back(std::move(made));
  }
  c.carried_ = set;
  c.layer_ = layer;
  set->members.push_back(&c);
  rebuildCarried(*set);
}

void PhysicsWorld::leaveCarried(Collider& c) {
  CarriedSet* set = c.carried_;
  c.carried_ = nullptr;
  c.childIndex_ = -1;
  std::erase(set->members, &c);
  if (!set->members.empty()) {
    rebuildCarried(*set);
    return;
  }
  if (set->object.getBroadphaseHandle()) dynamics_->removeCollisionObject(&set->object);
  std::erase_if(set->body->carried_, [set](const std::unique_ptr<CarriedSet>& s) { return s.get() == set; });
}

void PhysicsWorld::rebuildCarried(CarriedSet& s) {
  // Out of the world and back: Bullet forgets the set's pairs and their contact points, which
  // named children by their old places.
  if (s.object.getBroadphaseHandle()) dynamics_->removeCollisionObject(&s.object);
  while (s.shape.getNumChildShapes() > 0) s.shape.removeChildShapeByIndex(s.shape.getNumChildShapes() - 1);
  const SceneObject& carrier = s.body->object();
  for (std::size_t i = 0; i < s.members.size(); ++i) {
    Collider& c = *s.members[i];
    c.childIndex_ = static_cast<int>(i);
    c.syncedStamp_ = stampUpTo(c.object(), &carrier);
    s.shape.addChildShape(carriedPose(c, carrier, c.center, c.shapeScale_, c.syncedPosition_, c.syncedRotation_),
                          c.shape_.get());
  }
  s.bodyPosition = carrier.position();
  s.bodyRotation = carrier.rotation();
  s.bodyScale = carrier.localScale();
  s.object.setWorldTransform(btTransform(bt::q(s.bodyRotation), bt::v(s.bodyPosition)));
  s.object.setInterpolationWorldTransform(s.object.getWorldTransform());
  dynamics_->addCollisionObject(&s.object, filterGroup(s.layer), filterMask(s.layer));
}

void PhysicsWorld::addBody(RigidBody& b) {
  if (b.physics_) return;
  if (b.order_ == 0) b.order_ = nextOrder();
  b.physics_ = this;
  b.object().watchForPhysics();
  insertByOrder(bodies_, &b);
  // Only the colliders of the body's own tree concern it: a piece of debris shown among a
  // street's hundreds of colliders looks at its own one.
  std::vector<Collider*>& own = ownColliders_;
  own.clear();
  collectColliders(b.object(), own);
  for (Collider* c : own)
    if (&c->object() == &b.object() && !c->isTrigger && !c->selfMoving_) {
      dropStandalone(*c);
      c->body_ = &b;
      b.parts_.push_back(c);
    }
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
  b.body_ = std::make_unique<btRigidBody>(info);
  b.body_->setUserPointer(&b);
  b.body_->setUserIndex(bt::kOwnerBody);
  rebuildBody(b);
  // Colliders on children now ride on this body: they become kinematic.
  for (Collider* c : own)
    if ((c->standalone_ || c->carried_) && !c->selfMoving_) {
      dropStandalone(*c);
      makeStandalone(*c);
    }
  jointsPending_ = true;
}

void PhysicsWorld::collectColliders(const SceneObject& root, std::vector<Collider*>& out) const {
  const std::size_t from = out.size();
  auto visit = [&](const SceneObject& o, auto& self) -> void {
    for (const auto& component : o.components())
      if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->physics_ == this) out.push_back(c);
    for (const SceneObject* child : o.children()) self(*child, self);
  };
  visit(root, visit);
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
            [](const Collider* x, const Collider* y) { return x->order() < y->order(); });
}

void PhysicsWorld::removeBody(RigidBody& b) {
  if (b.physics_ != this) return;
  for (Joint* j : joints_)
    if (j->builtA_ == &b || j->builtB_ == &b) {
      j->destroy();
      jointsPending_ = true;
    }
  if (b.body_) dynamics_->removeRigidBody(b.body_.get());
  // What rode on it stands on its own again (or rides on a body further up), once it is gone.
  std::vector<Collider*> riders;
  for (auto& s : b.carried_) {
    if (s->object.getBroadphaseHandle()) dynamics_->removeCollisionObject(&s->object);
    for (Collider* c : s->members) {
      c->carried_ = nullptr;
      c->childIndex_ = -1;
      riders.push_back(c);
    }
  }
  b.carried_.clear();
  eraseByOrder(bodies_, &b);
  b.body_.reset();
  b.compound_.reset();
  b.empty_.reset();
  b.physics_ = nullptr;
  std::vector<Collider*> parts;
  parts.swap(b.parts_);
  // A collider on its way out with the body (a corpse going, limbs and all) leaves the world
  // in a moment anyway: putting it back on its own first would only be undone.
  for (Collider* c : parts) {
    c->body_ = nullptr;
    c->childIndex_ = -1;
    if (c->physics_ && !leaving(c->object())) makeStandalone(*c);
  }
  std::sort(riders.begin(), riders.end(), [](const Collider* x, const Collider* y) { return x->order() < y->order(); });
  for (Collider* c : riders)
    if (c->physics_ && !leaving(c->object())) makeStandalone(*c);
}

void PhysicsWorld::buildBodyShape(RigidBody& b) {
  b.compoundShape_ = false;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;  // made only for a body of several parts
  if (b.parts_.size() == 1 && b.parts_[0]->shape_ && b.parts_[0]->center == glm::vec3(0.0f)) {
    shape = b.parts_[0]->shape_.get();
    b.parts_[0]->childIndex_ = 0;
  } else if (!b.parts_.empty()) {
    compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts_.size()));
    int i = 0;
    for (Collider* c : b.parts_) {
      c->childIndex_ = i++;
      if (!c->shape_) {
        // Keep indices aligned with parts_ even for a collider that has no shape yet.
        compound->addChildShape(btTransform::getIdentity(), b.empty_ ? b.empty_.get() : (b.empty_ = std::make_unique<btEmptyShape>()).get());
        continue;
      }
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt::v(c->center * c->shapeScale_)),
                              c->shape_.get());
    }
    b.compoundShape_ = true;
  }
  if (b.compoundShape_) {
    b.compound_ = std::move(compound);
    shape = b.compound_.get();
  } else {
    b.compound_.reset();
  }
  if (!shape) {
    if (!b.empty_) b.empty_ = std::make_unique<btEmptyShape>();
    shape = b.empty_.get();
  }
  b.body_->setCollisionShape(shape);
}

void PhysicsWorld::rebuildBody(RigidBody& b) {
  if (!b.body_) return;
  btRigidBody& body = *b.body_;
  if (body.isInWorld()) dynamics_->removeRigidBody(&body);
  buildBodyShape(b);
  // A triangle mesh cannot tumble: a body with one is always simulated as kinematic (the gore
  // rig's proxy switches to dynamic and straight back; nothing is lost by ignoring that).
  bool hasMesh = false;
  for (Collider* c : b.parts_) hasMesh = hasMesh || (c->shape_ && !c->shape_->isConvex());
  const bool kinematic = b.isKinematic || hasMesh;
  const btTransform pose = poseOf(b.object());
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  b.writtenPosition_ = b.object().position();
  b.writtenRotation_ = b.object().rotation();
  body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
  body.setFriction(std::max(0.0f, b.friction));
  // No gyroscopic term: it keeps a long, fast-spinning body honest, and nothing here spins
  // long enough to show it; a chain's debris would pay for it every step.
  body.setFlags((body.getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  if (kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));  // (this marks it static: undone next)
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(b.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (shape->isConvex() || shape->isCompound()) {
      shape->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (mass / 6.0f);
    }
    if (b.parts_.empty()) inertia = btVector3(1, 1, 1) * (mass / 6.0f);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  body.setGravity(b.useGravity && !kinematic ? bt::v(gravity_) : btVector3(0, 0, 0));
  const int layer = b.object().layer();
  for (Collider* c : b.parts_) c->layer_ = layer;
  // A body with nothing solid on it (a burst barrel, its drum's collider off) touches
  // nothing. Bullet would still pair its empty shape with whatever lies over its origin, and
  // a kinematic body in a pair wakes the other side every step: debris come to rest there
  // would never sleep.
  bool solid = false;
  for (const Collider* c : b.parts_) solid = solid || c->shape_ != nullptr;
  dynamics_->addRigidBody(&body, filterGroup(layer), solid ? filterMask(layer) : 0);
  body.activate(true);
}

void PhysicsWorld::addJoint(Joint& j) {
  if (j.physics_) return;
  j.physics_ = this;
  joints_.push_back(&j);
  jointsPending_ = true;
  buildPendingJoints();
}

void PhysicsWorld::removeJoint(Joint& j) {
  if (j.physics_ != this) return;
  j.destroy();
  std::erase(joints_, &j);
  j.physics_ = nullptr;
}

void PhysicsWorld::buildPendingJoints() {
  if (!jointsPending_) return;
  jointsPending_ = false;
  for (Joint* j : joints_)
    if (!j->constraint_ && !j->tryBuild()) jointsPending_ = true;
}

// --- Keeping up with objects --------------------------------------------------------------

void PhysicsWorld::syncCollider(Collider& c) {
  const SceneObject& o = c.object();
  const std::uint64_t stamp = stampUpTo(o, nullptr);
  if (stamp == c.syncedStamp_) return;
  c.syncedStamp_ = stamp;
  const glm::vec3 p = o.position();
  const glm::quat r = o.rotation();
  if (p == c.syncedPosition_ && r == c.syncedRotation_) return;
  c.syncedPosition_ = p;
  c.syncedRotation_ = r;
  const glm::vec3 s = o.lossyScale();
  if (c.scaledSince(s)) {
    rebuildCollider(c);
    return;
  }
  btCollisionObject& bo = *c.standalone_;
  bo.setWorldTransform(btTransform(bt::q(r), bt::v(p + r * (c.center * c.shapeScale_))));
  if (bo.isStaticObject()) bo.setInterpolationWorldTransform(bo.getWorldTransform());
  dynamics_->updateSingleAabb(&bo);
}

void PhysicsWorld::syncBody(RigidBody& b) {
  const SceneObject& o = b.object();
  const std::uint64_t stamp = stampUpTo(o, nullptr);
  if (stamp == b.syncedStamp_) return;
  b.syncedStamp_ = stamp;
  const glm::vec3 p = o.position();
  const glm::quat r = o.rotation();
  if (p == b.writtenPosition_ && r == b.writtenRotation_) return;
  b.writtenPosition_ = p;
  b.writtenRotation_ = r;
  btRigidBody& body = *b.body_;
  const btTransform pose(bt::q(r), bt::v(p));
  body.setWorldTransform(pose);
  if (!b.kinematicNow()) {
    // A teleport: no sweep from the old place, velocity kept.
    body.setInterpolationWorldTransform(pose);
    body.activate(true);
  }
  dynamics_->updateSingleAabb(&body);
}

void PhysicsWorld::syncCarried(CarriedSet& s) {
  const SceneObject& carrier = s.body->object();
  // Below a top-level body of unchanged scale, a limb moves on the body only when something
  // between the two changed; anywhere else, look at every limb.
  const bool stamped = !carrier.parent() && carrier.localScale() == s.bodyScale;
  bool changed = false;
  for (std::size_t i = 0; i < s.members.size(); ++i) {
    Collider& c = *s.members[i];
    const std::uint64_t stamp = stampUpTo(c.object(), &carrier);
    if (stamped && stamp == c.syncedStamp_) continue;
    c.syncedStamp_ = stamp;
    const glm::vec3 scale = c.object().lossyScale();
    if (c.scaledSince(scale)) {
      rebuildCollider(c);  // rebuilds the whole set, every child in place
      return;
    }
    glm::vec3 p;
    glm::quat r;
    const btTransform pose = carriedPose(c, carrier, c.center, c.shapeScale_, p, r);
    if (p == c.syncedPosition_ && r == c.syncedRotation_) continue;
    c.syncedPosition_ = p;
    c.syncedRotation_ = r;
    s.shape.updateChildTransform(static_cast<int>(i), pose, false);
    changed = true;
  }
  if (changed) s.shape.recalculateLocalAabb();
  const glm::vec3 p = carrier.position();
  const glm::quat r = carrier.rotation();
  if (p != s.bodyPosition || r != s.bodyRotation) {
    s.bodyPosition = p;
    s.bodyRotation = r;
    s.object.setWorldTransform(btTransform(bt::q(r), bt::v(p)));
    changed = true;
  }
  if (changed) dynamics_->updateSingleAabb(&s.object);
}

void PhysicsWorld::sync() {
  // Effects, cameras and the like move every frame; only the moves of what holds a collider
  // or a body up make the physics look again.
  const std::uint64_t epoch = world_.physicsEpoch();
  if (epoch == syncedEpoch_) return;
  for (Collider* c : colliders_)
    if (c->standalone_) syncCollider(*c);
  for (RigidBody* b : bodies_) {
    syncBody(*b);
    for (auto& s : b->carried_) syncCarried(*s);
  }
  syncedEpoch_ = epoch;
}

void PhysicsWorld::refreshLayers() {
  for (Collider* c : colliders_) {
    const int layer = c->object().layer();
    if (layer == c->layer_) continue;
    if (c->body_) {
      rebuildBody(*c->body_);
    } else if (c->standalone_ || c->carried_) {
      dropStandalone(*c);
      makeStandalone(*c);
    } else {
      c->layer_ = layer;
    }
  }
}

void PhysicsWorld::hastenSleep() {
  // Bullet lets a body sleep once it has lain still for its own fixed time; one that asks for
  // less is moved on to that mark when its own time is up.
  for (RigidBody* b : bodies_) {
    if (!(b->restBeforeSleep < gDeactivationTime)) continue;
    btRigidBody& body = *b->body_;
    const btScalar still = body.getDeactivationTime();
    if (body.getActivationState() == ACTIVE_TAG && still > 0.0f && still >= b->restBeforeSleep && still <= gDeactivationTime)
      body.setDeactivationTime(gDeactivationTime + still);
  }
}

void PhysicsWorld::writeBack() {
  for (RigidBody* b : bodies_) {
    btRigidBody& body = *b->body_;
    if (b->kinematicNow() || !body.isActive()) continue;
    const btTransform& t = body.getWorldTransform();
    SceneObject& o = b->object();
    o.setPositionAndRotation(bt::v(t.getOrigin()), bt::q(t.getRotation()));
    b->writtenPosition_ = o.position();
    b->writtenRotation_ = o.rotation();
    // This move is the physics' own: the next sync has nothing to learn from it. A burst's
    // debris moves every step, and each query after would otherwise measure every piece again.
    b->syncedStamp_ = stampUpTo(o, nullptr);
  }
}

// --- The step -----------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float stepSeconds) {
  refreshLayers();
  sync();
  buildPendingJoints();
  if (stepSeconds > 0.0f) dynamics_->stepSimulation(stepSeconds, 0, stepSeconds);
  hastenSleep();
  writeBack();
  collectPairs();
  raiseEvents();
}

void PhysicsWorld::sceneUnloading() {
  // Objects are about to go; their deactivation ends every pair. Nothing else to do.
}

void PhysicsWorld::collectPairs() {
  nextPairs_.clear();
  auto isPair = [this](std::uint64_t a, std::uint64_t b) {
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(a, b),
                               [](const Pair& p, const std::pair<std::uint64_t, std::uint64_t>& key) {
                                 return p.a != key.first ? p.a < key.first : p.b < key.second;
                               });
    return at != pairs_.end() && at->a == a && at->b == b;
  };
  btDispatcher& dispatcher = *dynamics_->getDispatcher();
  const int manifolds = dispatcher.getNumManifolds();
  std::uint32_t found = 0;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // A manifold's points mostly name one pair of colliders (several only where a side is a
    // compound): the first point that counts stands for its pair, the rest are passed over.
    const std::size_t fromManifold = nextPairs_.size();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = colliderOf(o0, pt.m_index0);
      Collider* c1 = colliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->isTrigger && c1->isTrigger) continue;
      const bool swap = c1->order_ < c0->order_;
      Collider* first = swap ? c1 : c0;
      Collider* second = swap ? c0 : c1;
      bool taken = false;
      for (std::size_t q = fromManifold; q < nextPairs_.size() && !taken; ++q)
        taken = nextPairs_[q].a == first->order_ && nextPairs_[q].b == second->order_;
      if (taken) continue;
      // Not yet touching and not already a pair: a near miss inside Bullet's margin.
      const bool touching = pt.getDistance() <= kTouchDistance;
      if (!touching && !isPair(first->order_, second->order_)) continue;
      Pair& p = nextPairs_.emplace_back();
      p.a = first->order_;
      p.b = second->order_;
      p.first = first;
      p.second = second;
      p.trigger = c0->isTrigger || c1->isTrigger;
      // Bullet's normal points from body 1 toward body 0.
      p.normal = bt::v(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      p.point = bt::v(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
      p.found = found++;
    }
  }
  // A pair met in two manifolds (two compounds) keeps the point found first.
  std::sort(nextPairs_.begin(), nextPairs_.end(), [](const Pair& x, const Pair& y) {
    return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.found < y.found;
  });
  nextPairs_.erase(std::unique(nextPairs_.begin(), nextPairs_.end(),
                               [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
                   nextPairs_.end());
}

void PhysicsWorld::raiseEvents() {
  // Work out every moment first, then take the new pairs as current, then deliver: a handler
  // that removes a collider finds the pair table already true and ends that collider's pairs.
  std::vector<Event>& events = events_;
  events.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < nextPairs_.size()) {
    if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i] < nextPairs_[j])) {
      if (pairs_[i].trigger) events.push_back({pairs_[i], Moment::Exit});
      ++i;
    } else if (i == pairs_.size() || nextPairs_[j] < pairs_[i]) {
      events.push_back({nextPairs_[j], nextPairs_[j].trigger ? Moment::Enter : Moment::Contact});
      ++j;
    } else {
      if (nextPairs_[j].trigger) events.push_back({nextPairs_[j], Moment::Stay});
      ++i;
      ++j;
    }
  }
  pairs_.swap(nextPairs_);
  // Handlers cannot start another step, so `events` is not touched while this runs.
  for (std::size_t k = 0; k < events.size(); ++k) deliverPair(events[k].pair, events[k].moment);
}

void PhysicsWorld::endPairsOf(Collider& c) {
  // The other side hears the pair end at once, while the collider still exists.
  std::vector<Pair> ended;
  for (const Pair& p : pairs_)
    if (p.a == c.order_ || p.b == c.order_) ended.push_back(p);
  if (ended.empty()) return;
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == c.order_ || p.b == c.order_; });
  for (const Pair& p : ended)
    if (p.trigger) deliverPair(p, Moment::Exit);
}

PhysicsWorld::Pair* PhysicsWorld::findPair(const Pair& key) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
  return it != pairs_.end() && it->sameKey(key) ? &*it : nullptr;
}

void PhysicsWorld::deliverPair(const Pair& p, Moment m) {
  Collider* first = p.first.get();
  Collider* second = p.second.get();
  if (!first || !second) return;
  if (m == Moment::Enter)
    if (Pair* live = findPair(p)) live->heardFirst = live->heardSecond = 0;
  deliver(*first, *second, m, p, true);
  first = p.first.get();
  second = p.second.get();
  if (!first || !second) return;
  deliver(*second, *first, m, p, false);
}

void PhysicsWorld::deliver(Collider& receiver, Collider& other, Moment m, const Pair& p, bool receiverIsFirst) {
  const Ref<Collider> receiverRef(receiver), otherRef(other);
  // Still current? Enter, stay and contact only while the pair stands; an exit always goes.
  auto stillCurrent = [&] {
    if (!receiverRef || !otherRef) return false;
    if (m == Moment::Exit) return true;
    return std::binary_search(pairs_.begin(), pairs_.end(), p);
  };
  if (!stillCurrent()) return;
  if (static_cast<int>(scratch_.size()) <= depth_) scratch_.resize(depth_ + 1);
  std::vector<Handle>& list = scratch_[depth_];
  list.clear();
  for (const auto& c : receiver.object().components()) list.push_back(c->handle());
  ++depth_;
  Contact contact;
  if (m == Moment::Contact) {
    contact.thisCollider = &receiver;
    contact.collider = &other;
    contact.object = &other.object();
    contact.body = other.attachedBody();
    contact.point = p.point;
    contact.normal = receiverIsFirst ? p.normal : -p.normal;
    RigidBody* own = receiver.attachedBody();
    contact.relativeVelocity = (contact.body ? contact.body->pointVelocity(p.point) : glm::vec3(0.0f)) -
                               (own ? own->pointVelocity(p.point) : glm::vec3(0.0f));
  }
  // `list` may be reallocated by a nested delivery at a deeper level only, never this one.
  const int heard = m == Moment::Exit ? (receiverIsFirst ? p.heardFirst : p.heardSecond) : -1;
  const std::size_t n = scratch_[depth_ - 1].size();
  for (std::size_t k = 0; k < n; ++k) {
    if (heard >= 0 && static_cast<int>(k) >= heard) break;  // never heard the enter
    if (m == Moment::Enter)
      if (Pair* live = findPair(p)) (receiverIsFirst ? live->heardFirst : live->heardSecond) = static_cast<int>(k) + 1;
    Component* comp = HandleTable<Component>::instance().resolve(scratch_[depth_ - 1][k]);
    if (!comp || !comp->activeAndEnabled()) continue;
    if (!stillCurrent()) break;
    Collider& o = *otherRef.get();
    switch (m) {
      case Moment::Enter: comp->onTriggerEnter(o); break;
      case Moment::Stay: comp->onTriggerStay(o); break;
      case Moment::Exit: comp->onTriggerExit(o); break;
      case Moment::Contact: comp->onContact(contact); break;
    }
  }
  if (m == Moment::Enter)
    if (Pair* live = findPair(p)) (receiverIsFirst ? live->heardFirst : live->heardSecond) = -1;
  --depth_;
}

// --- Queries ------------------------------------------------------------------------------

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask mask, RayHit& out, TriggerQuery triggers) {
  sync();
  return raycastAsStepped(origin, direction, maxDistance, mask, out, triggers);
}

bool PhysicsWorld::raycastAsStepped(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    LayerMask mask, RayHit& out, TriggerQuery triggers) const {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  const glm::vec3 dir = direction / len;
  const btVector3 from = bt::v(origin), to = bt::v(origin + dir * maxDistance);
  RayCallback cb(from, to, mask, triggers == TriggerQuery::Include);
  dynamics_->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  Collider* c = colliderOf(cb.m_collisionObject, cb.index);
  if (!c) return false;
  out.point = bt::v(cb.m_hitPointWorld);
  out.normal = glm::normalize(bt::v(cb.m_hitNormalWorld));
  out.distance = cb.m_closestHitFraction * maxDistance;
  out.collider = c;
  out.body = c->attachedBody();
  out.object = &c->object();
  out.textureCoord = glm::vec2(0.0f);
  out.triangleIndex = -1;
  if (c->shape_ && !c->shape_->isConvex() && !c->shape_->isCompound()) {
    out.triangleIndex = cb.index;
    // The hit in the mesh's own, unscaled axes.
    const glm::quat r = c->object().rotation();
    const glm::vec3 local =
        glm::inverse(r) * (out.point - c->object().position()) / c->shapeScale_ - c->center;
    c->textureCoordAt(cb.index, local, out.textureCoord);
  }
  return true;
}

void PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                 std::vector<Collider*>& out, TriggerQuery triggers,
                                 const std::vector<Collider*>* among) {
  out.clear();
  auto wanted = [among](const Collider* c) {
    return c && (!among || std::binary_search(among->begin(), among->end(), c));
  };
  if (!(radius > 0.0f)) return;
  if (among && measureAmong(centre, radius, mask, triggers == TriggerQuery::Include, *among, out)) return;
  sync();
  parts_->querySphere.setUnscaledRadius(radius);
  parts_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::v(centre)));
  // The broadphase names what the sphere's box reaches; spheres, boxes and capsules (every
  // limb, every prop) are then tested by distance, each child of a compound on its own, and
  // only other shapes (triangle meshes) go through Bullet's contact test. A blast over a crowd
  // meets hundreds of limbs: a contact manifold for each would cost more than the rest of the
  // frame.
  if (among) {
    // Nothing on a layer none of them is on can be reported: the broadphase passes it over.
    LayerMask theirs = 0;
    for (const Collider* c : *among) {
      // The layer its proxy was given, and its object's now (a change not yet taken in).
      if (c->layer_ >= 0) theirs |= layerBit(c->layer_);
      theirs |= layerBit(c->object().layer());
    }
    mask &= theirs;
  }
  SphereCandidates candidates(mask, triggers == TriggerQuery::Include, parts_->candidates);
  const btVector3 c = bt::v(centre), reach(radius, radius, radius);
  dynamics_->getBroadphase()->aabbTest(c - reach, c + reach, candidates);
  SphereCallback cb(*this, &parts_->queryObject, mask, triggers == TriggerQuery::Include, out);
  for (const btCollisionObject* o : parts_->candidates) {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (!shape->isCompound()) {
      Collider* whole = colliderOf(o, -1);
      if (!wanted(whole)) continue;
      if (const int kind = sphereReaches(*shape, pose, c, radius); kind >= 0) {
        if (kind == 1) out.push_back(whole);
      } else {
        dynamics_->contactPairTest(&parts_->queryObject, const_cast<btCollisionObject*>(o), cb);
      }
      continue;
    }
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    bool exact = true;
    for (int i = 0; i < compound.getNumChildShapes() && exact; ++i) exact = measurable(*compound.getChildShape(i));
    if (!exact) {
      dynamics_->contactPairTest(&parts_->queryObject, const_cast<btCollisionObject*>(o), cb);
      continue;
    }
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      Collider* part = colliderOf(o, i);
      if (wanted(part) && sphereReaches(*compound.getChildShape(i), pose * compound.getChildTransform(i), c, radius) == 1)
        out.push_back(part);
    }
  }
  // What Bullet's own test found (a compound holding a mesh) is sifted here.
  if (among) std::erase_if(out, [&](const Collider* hit) { return !wanted(hit); });
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->order() < b->order(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsWorld::measureAmong(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                                const std::vector<Collider*>& among, std::vector<Collider*>& out) const {
  // A few named colliders are measured one by one where their objects are now. Bringing the
  // physics up to date first would place every limb of every zombie in the street (a blast's
  // dozen heads among them), and the next step does that anyway. A mesh among them, or a
  // shape whose object has been scaled since it was built, sends the query the long way.
  for (const Collider* c : among) {
    if (!c->physics_ || !c->shape_) continue;
    if (!measurable(*c->shape_)) return false;
    if (c->scaledSince(c->object().lossyScale())) return false;
  }
  const btVector3 at = bt::v(centre);
  for (Collider* c : among) {
    // In play, on a layer the query takes (as its proxy has it), a trigger only when asked.
    if (!c->physics_ || !c->shape_ || (layerBit(c->layer_) & mask) == 0 || (c->isTrigger && !triggers)) continue;
    const SceneObject& o = c->object();
    const glm::quat r = o.rotation();
    const btTransform pose(bt::q(r), bt::v(o.position() + r * (c->center * c->shapeScale_)));
    if (sphereReaches(*c->shape_, pose, at, radius) == 1) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->order() < b->order(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

bool PhysicsWorld::tap(const SceneObject& cameraObject, float fovDeg, float aspect, glm::vec2 screen01,
                       RayHit* hitOut, float maxDistance, LayerMask mask) {
  const Ray ray = screenPointRay(cameraObject, fovDeg, aspect, screen01);
  RayHit hit;
  if (!raycast(ray.origin, ray.direction, maxDistance, mask, hit)) return false;
  if (hitOut) *hitOut = hit;
  raiseTap(world_, *hit.object);
  return true;
}

}  // namespace dm
