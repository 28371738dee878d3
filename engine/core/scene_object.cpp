/*
 * Keeps a tree of named objects, each with a local transform, an active state and components it
 * owns, and delivers messages to those components by name. World transforms are not cached: the
 * getters work them out through the parents, so a setter stores local values and calls
 * markTransformChanged. The active state is cached in activeInHierarchy_, and refreshActive pushes
 * changes down the tree once an object is in the world. Handlers may change the hierarchy while
 * they run, so the loops that call them go by index.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace dm {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  handle_ = HandleTable<SceneObject>::instance().add(this);
}

SceneObject::~SceneObject() { HandleTable<SceneObject>::instance().remove(handle_); }

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before the object is in the world only the flag is stored; no component is switched.
  if (!inWorld_) return;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An object is active only if its own flag is set, its parent is active and it is not being
// removed. When the result is unchanged the whole subtree is skipped, since children depend on
// this object only through that result. Components here are switched before those of the children.
void SceneObject::refreshActive(bool parentActive) {
  const bool now = activeSelf_ && parentActive && !removalPending_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.pending_) continue;  // its batch has not flushed yet
    if (now)
      world_->activateComponent(c);
    else
      world_->deactivateComponent(c);
  }
  // A handler may have changed the hierarchy: index, and stop if this object's state moved on.
  for (std::size_t i = 0; i < children_.size() && activeInHierarchy_ == now; ++i)
    children_[i]->refreshActive(now);
}

void SceneObject::keepAcrossScenes() { root().keep_ = true; }

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Strict: an object is not its own descendant, which is why setParent also tests for itself.
bool SceneObject::isDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldTransform) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->isDescendantOf(*this))) {
    world_->log().error("setParent: \"" + name_ + "\" cannot become a child of its own subtree");
    return;
  }
  // Read before the links change: these getters go through parent_, and afterwards would give the
  // pose under the new parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (physicsWatched_ && parent_) parent_->watchForPhysics();  // what holds it up now moves it
  if (keepWorldTransform) {
    setPositionAndRotation(worldPos, worldRot);
    // Divide out the new parent's scale, keeping its sign (a mirrored parent) and never
    // dividing by a zero axis.
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    for (int i = 0; i < 3; ++i)
      if (std::abs(ps[i]) < 1e-6f) ps[i] = ps[i] < 0.0f ? -1e-6f : 1e-6f;
    // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
    localScale_ = worldScale / ps;
  }
  markTransformChanged();
  // Comes last, so handlers that run because the new parent's active state differs see the
  // finished links and transform.
  if (inWorld_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling. With children A and B,
// and another B below A, searching for B returns the one below A.
SceneObject* SceneObject::findDescendant(std::string_view name) const {
  for (SceneObject* c : children_) {
    if (c->name_ == name) return c;
    if (SceneObject* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

// Takes a new stamp from the world's counter. Descendants are not stamped although their world
// pose moves as well; for physics, watchForPhysics covers this by marking the ancestors.
void SceneObject::markTransformChanged() {
  transformStamp_ = ++world_->transformEpoch_;
  if (physicsWatched_) world_->physicsEpoch_ = transformStamp_;
}

// Can stop at the first watched object because everything above a watched object is watched too.
// setParent keeps that true by marking the new parent's chain.
void SceneObject::watchForPhysics() {
  for (SceneObject* o = this; o && !o->physicsWatched_; o = o->parent_) o->physicsWatched_ = true;
}

void SceneObject::setLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  // The layer is no part of the pose, but sharing the stamp lets a layer change move the physics
  // epoch as well.
  markTransformChanged();
}

void SceneObject::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markTransformChanged();
}
void SceneObject::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  markTransformChanged();
}
void SceneObject::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markTransformChanged();
}
glm::vec3 SceneObject::localEulerAngles() const { return math::toEuler(localRotation_); }
void SceneObject::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

glm::mat4 SceneObject::localToWorld() const {
  // Translation × rotation × scale, written out: the rotation's columns scaled, the position
  // beside them. The same numbers as multiplying the three matrices, without two products per
  // level of a deep rig.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 local;
  local[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
  local[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
  local[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
  local[3] = glm::vec4(localPosition_, 1.0f);
  return parent_ ? parent_->localToWorld() * local : local;
}
// Needs a non-zero scale on every axis, here and in the ancestors; otherwise the matrix has no
// inverse.
glm::mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 SceneObject::position() const {
  // The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}
glm::quat SceneObject::rotation() const {
  // Normalised so that rounding does not build up along a deep chain.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
// Multiplies axis by axis and ignores rotation, so it is only an approximation where a rotated
// object sits under an unevenly scaled one.
glm::vec3 SceneObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void SceneObject::setPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markTransformChanged();
}
void SceneObject::setRotation(const glm::quat& q) {
  // Solves parent × local = q for local: under a parent turned 90° about an axis, a world turn of
  // 120° about it is stored as 30°.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  markTransformChanged();
}
void SceneObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}
glm::vec3 SceneObject::eulerAngles() const { return math::toEuler(rotation()); }
void SceneObject::setEulerAngles(const glm::vec3& degrees) { setRotation(math::fromEuler(degrees)); }

glm::vec3 SceneObject::forward() const { return rotation() * math::kForward; }
glm::vec3 SceneObject::right() const { return rotation() * math::kRight; }
glm::vec3 SceneObject::up() const { return rotation() * math::kUp; }

glm::vec3 SceneObject::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
// Applies rotation only, so the length is kept; transformPoint also applies scale and position.
glm::vec3 SceneObject::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 SceneObject::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}
void SceneObject::lookAt(const glm::vec3& worldTarget) {
  const glm::vec3 dir = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as it
  // is.
  if (glm::dot(dir, dir) > 1e-12f) setRotation(math::lookRotation(dir, math::kUp));
}

// Takes ownership. The object and handle are set before registerComponent, so the world receives a
// component that can already be resolved. The reference outlives the move because only the pointer
// moves.
void SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  c.handle_ = HandleTable<Component>::instance().add(&c);
  components_.push_back(std::move(component));
  world_->registerComponent(c);
}

// Returns how many components had a handler, not what the handlers did. The size is read again on
// each pass, so a component appended by a handler gets the message too.
int SceneObject::deliver(std::string_view message, const MessageArg& arg) {
  int answered = 0;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.removalPending_) continue;
    if (const MessageHandler* h = c.type().findMessage(message)) {
      h->call(c, arg);
      ++answered;
    }
  }
  return answered;
}

static void reportUnanswered(World& world, const SceneObject& to, std::string_view message) {
  world.log().error("message \"" + std::string(message) + "\" sent to \"" + to.name() +
                    "\" has no receiver; add a component that answers it");
}

int SceneObject::send(std::string_view message, MessageArg arg, bool requireReceiver) {
  // An inactive object delivers nothing, which counts as unanswered when a receiver is required.
  int answered = activeInHierarchy_ ? deliver(message, arg) : 0;
  if (requireReceiver && answered == 0) reportUnanswered(*world_, *this, message);
  return answered;
}

int SceneObject::broadcast(std::string_view message, MessageArg arg, bool requireReceiver) {
  int answered = 0;
  if (activeInHierarchy_) {
    // Handles, not pointers: a handler may remove or reparent objects on the way.
    Ref<SceneObject> self(this);
    answered += deliver(message, arg);
    // self is tested before children_ is touched, in case a handler destroyed this object.
    // Children are passed false, so a missing receiver is reported once, for the whole subtree.
    for (std::size_t i = 0; self && i < children_.size(); ++i)
      answered += children_[i]->broadcast(message, arg, false);
  }
  if (requireReceiver && answered == 0) reportUnanswered(*world_, *this, message);
  return answered;
}

int SceneObject::sendUpwards(std::string_view message, MessageArg arg, bool requireReceiver) {
  int answered = 0;
  for (SceneObject* o = this; o; o = o->parent_)
    if (o->activeInHierarchy_) answered += o->deliver(message, arg);
  if (requireReceiver && answered == 0) reportUnanswered(*world_, *this, message);
  return answered;
}

}  // namespace dm
