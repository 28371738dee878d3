// World: the runtime. It owns the scene objects, runs the frame, and holds the services every
// component reaches through it (clock, store, random numbers, log, controls, device, audio and
// render state, templates, scenes, and subsystems such as physics and navigation).
//
// One frame (step), in order:
//   1. Measure the frame time (given by the caller; fixed in headless runs), clamp it, scale
//      it by the effective time scale (0 while a pause holds).
//   2. Read input: queued control changes take effect.
//   3. "Before first frame" (onStart) for components that have not started.
//   4. Physics steps of the fixed step length for the scaled time accumulated (the time scale
//      changes how many steps run, not their size). In each step: every-physics-step hooks,
//      the subsystems' simulation (which raises trigger and contact moments), then routines
//      waiting for the physics step.
//   5. Every-frame hooks (subsystems first, then components), in creation order, also at
//      time scale 0.
//   6. Routines whose wait ran out or that waited one frame; due delayed invocations.
//   7. Removals that came due; a requested scene change.
//   8. The store commits what this frame wrote, in one transaction.
//   (9. Drawing is the window's, after step returns.)
// One thread. Iteration follows creation order, never pointer order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/core/templates.h"
#include "engine/core/time_scale.h"
#include "engine/device/device.h"
#include "engine/input/controls.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/media/audio_state.h"
#include "engine/media/player_settings.h"
#include "engine/media/render_settings.h"
#include "engine/scene/scenes.h"
#include "engine/store/store.h"

namespace dm {

class RoutineScheduler;

struct WorldOptions {
  // Where the store and the log file live; empty keeps the store in memory and writes no log
  // file (tests).
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  bool echoLog = true;  // log lines also to standard error
  // false: the store reads what is saved and writes nothing (another copy holds the folder)
  bool saveProgress = true;
};

// Named layers. Layer 0 is "Default"; the game names the others.
int layerNamed(std::string_view name);     // registers the name the first time; at most 32
const std::string& layerName(int layer);

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Objects ---------------------------------------------------------------------------
  // A new object, active, at the origin (under `parent` if given). Its components' created
  // and activated moments run when the build batch around it ends, or at once outside one.
  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  // Removes the object and its subtree at the end of this frame, or after `delay` seconds of
  // game time.
  void remove(SceneObject& object, float delay = 0.0f);
  void remove(Component& component);

  // Lookups. `find` sees active objects only; `findAny` also inactive ones.
  SceneObject* find(std::string_view name) const;
  SceneObject* findAny(std::string_view name) const;
  SceneObject* findPath(std::string_view path) const;  // "Canvas/HUD/timer", from a root
  void findWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;  // active only
  SceneObject* findWithTag(std::string_view tag) const;
  // The one active component of a type in the scene (the first in creation order). A class
  // finds its own components and those of every class derived from it (`Collider` finds every
  // collider kind). Costs the number of components of the matching types, not of the scene.
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  void findComponents(std::vector<T*>& out, bool includeInactive = false) const;  // appends
  // By the type's registered name; exact types only, no base classes.
  Component* findComponentByType(std::string_view typeName, bool includeInactive = false) const;
  void findComponentsByType(std::string_view typeName, std::vector<Component*>& out,
                            bool includeInactive = false) const;  // appends
  std::vector<SceneObject*> roots() const;              // in creation order
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;  // creation order
  std::size_t objectCount() const;

  // --- Build batches ---------------------------------------------------------------------
  // Objects built inside a batch get their created/activated moments when the outermost
  // batch ends, in creation order, after every field has been set.
  class Batch {
   public:
    explicit Batch(World& world);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    World& world_;
  };

  // --- Templates -------------------------------------------------------------------------
  Templates& templates() { return templates_; }
  // Spawns a copy of the named template. Returns null (and logs) for an unknown name.
  SceneObject* spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                     SceneObject* parent = nullptr);

  // --- Scenes ----------------------------------------------------------------------------
  SceneCatalogue& scenes() { return scenes_; }
  const std::string& sceneName() const { return sceneName_; }
  int scenePosition() const;
  // Requested now, carried out at the end of this frame. An unknown name is logged and the
  // current scene stays. Returns whether the request was accepted.
  bool loadScene(std::string_view name);
  bool loadScene(int position);
  // Carried out at once (startup, the console, tests). Called from inside a frame (a moment,
  // a routine) or a handler between frames (World::Dispatch) it waits for the frame's end
  // like loadScene.
  bool loadSceneNow(std::string_view name);
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);

  // --- The frame -------------------------------------------------------------------------
  void step(float realFrameSeconds);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  // The time scale's owner: pause holds and the running scale effects set.
  TimeScale& time() { return time_; }
  const TimeScale& time() const { return time_; }
  // The scale this frame runs at: 0 while any pause holds, else the running scale.
  float timeScale() const { return time_.effective(); }
  // The window lost or regained the player's attention: time holds meanwhile, and the game
  // hears of the loss (a running mission opens its pause dialog).
  void focusLost();
  void focusGained();
  bool inFrame() const { return inFrame_; }

  // Marks a handler running between frames (a button press, a tap, a console call): objects
  // must outlive it, so an immediate scene load waits for the next frame's end meanwhile.
  class Dispatch {
   public:
    explicit Dispatch(World& world) : world_(world) { ++world_.dispatchDepth_; }
    ~Dispatch() { --world_.dispatchDepth_; }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

   private:
    World& world_;
  };
  // Bumped whenever any transform changes, so caches (colliders) know when to refresh.
  std::uint64_t transformEpoch() const { return transformEpoch_; }
  // Bumped only by the transform changes of objects watched for physics (SceneObject::
  // watchForPhysics): the physics has nothing to catch up with while only others move.
  std::uint64_t physicsEpoch() const { return physicsEpoch_; }

  // --- Services --------------------------------------------------------------------------
  Store& store() { return *store_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Controls& controls() { return controls_; }
  Device& device() { return device_; }
  AudioState& audio() { return audio_; }
  RenderSettings& render() { return render_; }
  PlayerSettings& settings() { return settings_; }
  RoutineScheduler& routines() { return *routines_; }
  const WorldOptions& options() const { return options_; }

  // Subsystems (physics, navigation): made on first use, called at their frame moments.
  template <class S>
  S& subsystem();
  template <class S>
  S* findSubsystem() const;

  // Logs `text` as an error only the first time this key is seen (configuration faults
  // that would otherwise repeat every frame).
  void errorOnce(std::string_view key, std::string_view text);

 private:
  friend class SceneObject;
  friend class Component;

  void adopt(SceneObject& object);
  void registerComponent(Component& component);
  void activateComponent(Component& component);
  void deactivateComponent(Component& component);
  void queueStart(Component& component);
  void flushCreated();
  void runStarts();
  void runPhysicsSteps();
  void runFrameHooks();
  void runRemovals(bool all);
  void destroyObject(SceneObject& object);
  void changeScene(const SceneEntry& entry);
  void advanceAsyncLoads();
  // Takes the objects destroyed since the last call out of reach of every handle and of the
  // object list, and hands them to freeDeparted. `squeezeAll` closes every gap the object
  // list holds (scene changes, the end); otherwise only a list grown sparse is squeezed.
  void releaseRemoved(bool squeezeAll);
  void forgetComponent(Component& component);  // out of the type and hook lists and the queues
  void forgetQueued(Component& component);     // out of the start and create queues only
  void squeezeLists(bool all);

  // Entries in creation order, each beside its sequence number. Dropping one finds it by a
  // binary search over the numbers and leaves a gap (a null entry) that walks skip; gaps are
  // squeezed out later in one sweep. Neither ever reads the entries themselves: a corpse's
  // hundred components leave lists thousands long, and reading each member of those to learn
  // which ones went would cost more than everything else its removal does.
  template <class P>
  struct OrderedList {
    std::vector<P> items;                 // null where one was taken out
    std::vector<std::uint64_t> sequences;  // of items, index for index; ascending
    std::size_t gaps = 0;

    void push(P item, std::uint64_t sequence) {
      items.push_back(std::move(item));
      sequences.push_back(sequence);
    }
    // Takes out the entry of `sequence`; an empty P when there is none.
    P take(std::uint64_t sequence) {
      auto at = std::lower_bound(sequences.begin(), sequences.end(), sequence);
      if (at == sequences.end() || *at != sequence) return P{};
      P& item = items[static_cast<std::size_t>(at - sequences.begin())];
      if (!item) return P{};
      ++gaps;
      return std::exchange(item, P{});
    }
    void squeeze() {
      if (gaps == 0) return;
      std::size_t keep = 0;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        if (keep != i) {
          items[keep] = std::move(items[i]);
          sequences[keep] = sequences[i];
        }
        ++keep;
      }
      items.resize(keep);
      sequences.resize(keep);
      gaps = 0;
    }
    // Gaps cost every walk a skipped entry: close them once they are a quarter of the list.
    void squeezeIfSparse() {
      if (gaps > 0 && gaps * 4 >= items.size()) squeeze();
    }
    std::size_t size() const { return items.size(); }
  };

  // Components by their concrete type, each list in creation order. A lookup by a class T
  // searches the lists of the concrete types whose instances are T, merged by creation order.
  struct TypeList {
    const ComponentType* type = nullptr;
    OrderedList<Component*> members;  // creation order
    std::size_t testedQueries = 0;    // queries_[0, testedQueries) know whether this type is one of theirs
  };
  struct TypeQuery {
    bool (*matches)(const Component&) = nullptr;  // is this (any instance of its type) a T
    std::vector<std::uint32_t> lists;             // into typeLists_
  };
  using Visitor = bool (*)(void* context, Component& component);  // false stops the visit
  static std::size_t nextQuerySlot();
  template <class T>
  const std::vector<std::uint32_t>& listsOf() const;
  const std::vector<std::uint32_t>& listsOf(std::size_t slot, bool (*matches)(const Component&)) const;
  const std::vector<std::uint32_t>* listsNamed(std::string_view typeName) const;
  void catchUp(TypeList& list, std::uint32_t index, const Component& sample) const;
  // Calls `visit` for the live components of `lists` (active and enabled ones unless
  // `includeInactive`), in creation order.
  void visitComponents(const std::vector<std::uint32_t>& lists, bool includeInactive, void* context,
                       Visitor visit) const;
  Subsystem& addSubsystem(const std::type_info& type, std::unique_ptr<Subsystem> s);
  Subsystem* subsystemOf(const std::type_info& type) const;

  WorldOptions options_;
  Log log_;
  std::unique_ptr<Store> store_;
  Random random_;
  Controls controls_;
  Device device_;
  AudioState audio_;
  RenderSettings render_;
  PlayerSettings settings_;
  Clock clock_;
  TimeScale time_{log_};
  Templates templates_;
  SceneCatalogue scenes_;
  std::unique_ptr<RoutineScheduler> routines_;

  OrderedList<std::unique_ptr<SceneObject>> objects_;  // creation order
  // Lookups are const but learn as they go: which types a queried class matches.
  mutable std::vector<TypeList> typeLists_;                      // in order of first appearance
  std::unordered_map<const ComponentType*, std::uint32_t> typeIndex_;
  std::map<std::string, std::vector<std::uint32_t>, std::less<>> typesByName_;
  mutable std::vector<TypeQuery> queries_;                       // in order of first use here
  mutable std::vector<std::int32_t> querySlots_;                 // a class's slot -> queries_, or -1
  mutable std::vector<std::pair<std::uint64_t, std::size_t>> mergeHeap_;  // visit's scratch
  mutable std::vector<std::size_t> mergeAt_;                              // visit's scratch
  OrderedList<Component*> frameHooks_;                 // those with an every-frame hook
  OrderedList<Component*> physicsHooks_;               // those with an every-physics-step hook
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> pendingStart_;
  struct TimedRemoval {
    Handle object;
    double due;
  };
  std::vector<TimedRemoval> timedRemovals_;
  std::vector<Handle> removeNow_;
  std::vector<Handle> removing_;        // the round of removeNow_ being carried out
  std::vector<SceneObject*> removed_;   // destroyed, still to be taken out of the lists
  // Out of reach of every handle and out of the object list, waiting to be freed: a corpse is
  // fifty objects and a hundred components, and a blast makes a dozen corpses, so they go a
  // share a frame (freeDeparted), starting the frame after they leave, rather than all in the
  // frame they leave. Their components stay in the type and hook lists until then, removed
  // and inactive: every walk of the lists passes over them, as over any component on its way
  // out, and each leaves its lists just before its memory goes.
  std::vector<std::unique_ptr<SceneObject>> departed_;
  std::size_t departedFreed_ = 0;  // departed_[0, departedFreed_) are gone already
  std::size_t departedNow_ = 0;    // how many at the end of departed_ left this frame
  void freeDeparted(bool all);
  std::vector<Handle> componentRemovals_;
  std::vector<std::pair<const std::type_info*, std::unique_ptr<Subsystem>>> subsystems_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  struct DelayedCall {
    Handle target;
    std::string operation;
    Value argument;
    double due;
    std::uint64_t order;
  };
  std::vector<DelayedCall> delayedCalls_;
  std::vector<DelayedCall> dueCalls_;  // kept between frames so running calls allocates nothing
  std::uint64_t nextCallOrder_ = 1;
  void runDelayedCalls();
  const SceneEntry* requestedScene_ = nullptr;
  std::string sceneName_;
  std::map<std::string, int, std::less<>> spawnCounts_;  // copies spawned this scene, by template
  std::vector<std::string> errorKeys_;

  std::uint64_t nextSequence_ = 1;
  std::uint64_t transformEpoch_ = 1;
  std::uint64_t physicsEpoch_ = 1;
  double physicsAccumulator_ = 0.0;
  int batchDepth_ = 0;
  int dispatchDepth_ = 0;
  bool inFrame_ = false;
};

// --- Template definitions -------------------------------------------------------------------

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  attach(std::move(owned));
  return ref;
}

template <class T>
const std::vector<std::uint32_t>& World::listsOf() const {
  static const std::size_t slot = nextQuerySlot();
  return listsOf(slot, [](const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
      return true;  // every component is one
    } else {
      return dynamic_cast<const T*>(&c) != nullptr;
    }
  });
}

template <class T>
T* World::findComponent(bool includeInactive) const {
  T* found = nullptr;
  visitComponents(listsOf<T>(), includeInactive, &found, [](void* context, Component& c) {
    *static_cast<T**>(context) = dynamic_cast<T*>(&c);
    return false;
  });
  return found;
}

template <class T>
void World::findComponents(std::vector<T*>& out, bool includeInactive) const {
  visitComponents(listsOf<T>(), includeInactive, &out, [](void* context, Component& c) {
    T* t;
    if constexpr (std::is_base_of_v<Component, T>)
      t = static_cast<T*>(&c);
    else
      t = dynamic_cast<T*>(&c);
    static_cast<std::vector<T*>*>(context)->push_back(t);
    return true;
  });
}

template <class S>
S& World::subsystem() {
  if (Subsystem* s = subsystemOf(typeid(S))) return static_cast<S&>(*s);
  return static_cast<S&>(addSubsystem(typeid(S), std::make_unique<S>(*this)));
}

template <class S>
S* World::findSubsystem() const {
  return static_cast<S*>(subsystemOf(typeid(S)));
}

}  // namespace dm
