// Component: the base of every behaviour. Public fields are a component's settings; the
// engine calls the moments a component overrides (and only those) in the frame order of
// engine/core/world.h. Every component class says DM_COMPONENT(Name) once in its body.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/component_type.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

namespace dm {

class SceneObject;
class World;
class Store;
class Random;
struct Clock;
class Collider;
struct Contact;

// The moments a component class takes part in, found from which virtuals it overrides.
enum Moment : unsigned {
  kMomentFrame = 1u << 0,
  kMomentPhysicsStep = 1u << 1,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual const ComponentType& type() const = 0;
  virtual unsigned moments() const = 0;

  SceneObject& object() const { return *object_; }
  World& world() const;
  Handle handle() const { return handle_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Active in the hierarchy and enabled: the state in which the engine calls its moments.
  bool activeAndEnabled() const;
  bool started() const { return started_; }

  // Shorthands for the world's services.
  Store& store() const;
  const Clock& clock() const;
  Random& random() const;

  // Routines owned by this component; stopped when its object is deactivated or removed.
  // The routine runs at once up to its first wait. Starting one on an inactive object logs a
  // warning and does nothing.
  RoutineId start(Routine routine);
  void stop(RoutineId id);
  void stopAllRoutines();

  // Delayed invocation: calls this component's operation `operation` after `delay` seconds of
  // game time, once per request; cancelled if the object is removed.
  void invoke(std::string_view operation, float delay);
  void invoke(std::string_view operation, float delay, Value argument);
  bool isInvoking(std::string_view operation) const;
  void cancelInvoke(std::string_view operation);

  // Calls this component's operation by name now: the one way scene events, buttons, delayed
  // invocation and the console reach an operation. Returns false, with why, when the type has
  // no such operation or it takes another kind of argument.
  bool call(std::string_view operation, const Value& argument, std::string& why);

  // Engine moments. Override the ones a component uses, as public members.
  virtual void onCreate() {}
  virtual void onActivate() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onContact(const Contact&) {}
  virtual void onTap() {}
  virtual void onDeactivate() {}
  virtual void onRemove() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class RoutineScheduler;

  SceneObject* object_ = nullptr;
  Handle handle_;
  std::uint64_t sequence_ = 0;  // creation order across the world
  std::uint32_t typeList_ = 0;  // the world's list of this component's type
  bool enabled_ = true;
  bool created_ = false;        // onCreate has run
  bool activeMoment_ = false;   // onActivate has run without a matching onDeactivate
  bool started_ = false;
  bool startQueued_ = false;
  bool pending_ = false;        // built in a batch whose moments have not run yet
  bool removalPending_ = false;
  int routines_ = 0;            // live routines owned, so deactivation skips the search when 0
};

}  // namespace dm

// Declares a component class to the runtime: its type (name, operations, messages and fields
// from an optional static reflect(dm::TypeBuilder<T>&)), registered before main, and the
// moments it overrides.
#define DM_COMPONENT(T)                                                                          \
 public:                                                                                         \
  static const ::dm::ComponentType& staticType() {                                               \
    static const ::dm::ComponentType type = ::dm::ComponentType::build<T>(#T);                   \
    return type;                                                                                 \
  }                                                                                              \
  const ::dm::ComponentType& type() const override {                                             \
    (void)::dm::ComponentTypeRegistration<T>::registered;                                        \
    return staticType();                                                                         \
  }                                                                                              \
  unsigned moments() const override {                                                            \
    unsigned m = 0;                                                                              \
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (::dm::Component::*)()>)           \
      m |= ::dm::kMomentFrame;                                                                   \
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (::dm::Component::*)()>)     \
      m |= ::dm::kMomentPhysicsStep;                                                             \
    return m;                                                                                    \
  }                                                                                              \
                                                                                                 \
 private:
