// SceneObject: a node of the scene hierarchy. Name, tag, layer, its own active flag and
// whether it is active in the hierarchy, parent and children, a transform (local position,
// rotation and scale; world values derived), and its components.
//
// Axes: +Y is up, forward is -Z, right is +X (GLM's right-handed convention). Objects are
// made by World::create or by spawning a template, and removed by World::remove.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"

namespace dm {

class World;

namespace detail {

// The component as a T, or null: dynamic_cast's answer, remembered for each class of
// component. get<T>() puts the question to every component of every object it passes, and a
// failed dynamic_cast walks the class's bases comparing their names each time; a blast over a
// crowd asks it a few hundred times. The table is per T and per thread, a class's answer kept
// within a few slots of where its type hashes; past that (more classes than a T ever meets
// in a scene) the cast is simply made each time.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    struct Slot {
      const std::type_info* type;
      bool is;
    };
    constexpr std::size_t kSlots = 128, kProbes = 8;
    thread_local Slot slots[kSlots] = {};
    const std::type_info* type = &typeid(*c);
    const std::size_t home = (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 57;
    for (std::size_t k = 0; k < kProbes; ++k) {
      Slot& slot = slots[(home + k) % kSlots];
      if (slot.type == type) return slot.is ? static_cast<T*>(c) : nullptr;
      if (!slot.type) {
        slot = {type, dynamic_cast<T*>(c) != nullptr};
        return slot.is ? static_cast<T*>(c) : nullptr;
      }
    }
    return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace detail

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  World& world() const { return *world_; }
  Handle handle() const { return handle_; }
  std::uint64_t sequence() const { return sequence_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool hasTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // bumps the transform epoch, so colliders refilter at once

  // Showing and hiding: activates or deactivates the subtree (its components' moments, its
  // routines stop when it goes inactive).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Kept when the scene changes (the ad manager, the music object). Only root objects survive;
  // marking a child marks its root.
  void keepAcrossScenes();
  bool keptAcrossScenes() const { return keep_; }
  bool removalPending() const { return removalPending_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  void setParent(SceneObject* parent, bool keepWorldTransform = true);
  SceneObject& root();
  bool isDescendantOf(const SceneObject& other) const;
  SceneObject* findChild(std::string_view name) const;        // a direct child
  SceneObject* findDescendant(std::string_view name) const;   // depth first, this excluded

  // Transform, local.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;                 // degrees, see engine/math/math.h
  void setLocalEulerAngles(const glm::vec3& degrees);

  // Transform, world.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::mat4 localToWorld() const;
  // The world's transform epoch when this object's own transform (or parent, or layer) last
  // changed: physics skips what did not move since it last looked.
  std::uint64_t transformStamp() const { return transformStamp_; }
  // Marks this object and those above it as moving something the physics holds (a collider or
  // a body on it or below it): their moves then count for World::physicsEpoch(). Never undone.
  void watchForPhysics();
  glm::mat4 worldToLocal() const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  void lookAt(const glm::vec3& worldTarget);

  // Components. Inside a World::Batch (scene builders, templates) the new component's created
  // and activated moments wait for the batch's end, so fields set after add() are seen by
  // them; outside a batch they run before add() returns: set fields in the constructor, or
  // open a batch around the building.
  template <class T, class... Args>
  T& add(Args&&... args);

  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void getAll(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
  }
  // This object, then its ancestors.
  template <class T>
  T* getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  // This object, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (const SceneObject* child : children_)
      if (T* t = child->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getAll<T>(out);
    for (const SceneObject* child : children_) child->getAllInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Named messages to the components of this object (send) or of this object and every
  // descendant (broadcast). With `requireReceiver`, a message nobody answers logs an error.
  // Returns how many components answered.
  int send(std::string_view message, MessageArg arg = {}, bool requireReceiver = false);
  int broadcast(std::string_view message, MessageArg arg = {}, bool requireReceiver = false);
  // Up the parents: this object, then each ancestor ("Damage" travels this way).
  int sendUpwards(std::string_view message, MessageArg arg = {}, bool requireReceiver = false);

 private:
  friend class World;

  void attach(std::unique_ptr<Component> component);
  void refreshActive(bool parentActive);
  void markTransformChanged();
  int deliver(std::string_view message, const MessageArg& arg);

  World* world_;
  Handle handle_;
  std::uint64_t sequence_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the world
  bool keep_ = false;
  bool removalPending_ = false;
  bool inWorld_ = false;

  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  std::uint64_t transformStamp_ = 0;
  bool physicsWatched_ = false;  // also true of every object above
};

}  // namespace dm
