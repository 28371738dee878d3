#include "engine/core/world.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/routine_scheduler.h"

namespace dm {

// --- Layers ---------------------------------------------------------------------------------

namespace {
std::vector<std::string>& layerNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

int layerNamed(std::string_view name) {
  auto& names = layerNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  if (names.size() >= 32) {
    // Layer masks are 32 bits: a 33rd name cannot have a layer of its own.
    static bool told = false;
    if (!told) {
      told = true;
      std::fprintf(stderr, "[error] no room for layer \"%.*s\": all 32 layers are named; it shares \"Default\"\n",
                   static_cast<int>(name.size()), name.data());
    }
    return 0;
  }
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

const std::string& layerName(int layer) {
  static const std::string none;
  auto& names = layerNames();
  return layer >= 0 && static_cast<std::size_t>(layer) < names.size() ? names[layer] : none;
}

// --- Construction -----------------------------------------------------------------------------

World::World(WorldOptions options)
    : options_(std::move(options)), random_(options_.seed), device_(log_) {
  log_.setEcho(options_.echoLog);
  if (options_.dataDir.empty()) {
    store_ = std::make_unique<Store>();
  } else {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    log_.openFile(options_.dataDir / "deadmile.log");
    store_ = std::make_unique<Store>(options_.dataDir / "progress.db", &log_,
                                     options_.saveProgress ? StoreAccess::ReadWrite : StoreAccess::ReadOnly);
  }
  routines_ = std::make_unique<RoutineScheduler>(*this);
}

World::~World() {
  // Everything the last frame wrote reaches the disk, then the objects go (their removed
  // moments may still read the store).
  store_->commit();
  for (auto& [type, s] : subsystems_) s->sceneUnloading();
  for (auto& o : objects_.items)
    if (o && !o->parent_ && !o->removalPending_) destroyObject(*o);
  releaseRemoved(true);
  freeDeparted(true);
  objects_.items.clear();
  objects_.sequences.clear();
  routines_.reset();
  subsystems_.clear();
  store_->commit();
}

// --- Objects ----------------------------------------------------------------------------------

SceneObject& World::create(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  o.sequence_ = nextSequence_++;
  objects_.push(std::move(owned), o.sequence_);
  if (parent && parent->removalPending_) {
    // Made under an object on its way out (from a removed moment): it goes with its parent.
    o.removalPending_ = true;
    removed_.push_back(&o);
    errorOnce("created under a removed object:" + o.name_,
              "\"" + o.name_ + "\" created under \"" + parent->name_ +
                  "\" while it is being removed; it goes with it (create it elsewhere)");
    parent = nullptr;
  }
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  o.inWorld_ = true;
  o.activeInHierarchy_ = o.activeSelf_ && !o.removalPending_ && (!parent || parent->activeInHierarchy_);
  return o;
}

void World::registerComponent(Component& c) {
  c.sequence_ = nextSequence_++;
  const ComponentType* type = &c.type();
  auto [at, isNew] = typeIndex_.try_emplace(type, static_cast<std::uint32_t>(typeLists_.size()));
  if (isNew) {
    typeLists_.push_back({type, {}, 0});
    typesByName_[type->name()].push_back(at->second);
  }
  c.typeList_ = at->second;
  TypeList& list = typeLists_[c.typeList_];
  list.members.push(&c, c.sequence_);
  if (list.testedQueries < queries_.size()) catchUp(list, c.typeList_, c);
  if (c.object().removalPending_) {
    // Added to an object already on its way out (from a removed moment): it goes with it,
    // never having lived, rather than outliving it in the lists.
    c.removalPending_ = true;
    errorOnce("added to a removed object:" + type->name(),
              type->name() + " added to \"" + c.object().name() +
                  "\" while it is being removed; it goes with the object (add it elsewhere)");
    return;
  }
  const unsigned m = c.moments();
  if (m & kMomentFrame) frameHooks_.push(&c, c.sequence_);
  if (m & kMomentPhysicsStep) physicsHooks_.push(&c, c.sequence_);
  if (batchDepth_ > 0) {
    c.pending_ = true;
    pendingCreate_.push_back(&c);
  } else if (c.object().activeInHierarchy()) {
    activateComponent(c);
  }
}

void World::activateComponent(Component& c) {
  if (c.removalPending_ || !c.object().activeInHierarchy()) return;
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
    if (!c.object().activeInHierarchy() || c.removalPending_) return;  // onCreate hid it
  }
  if (c.enabled_ && !c.activeMoment_) {
    c.activeMoment_ = true;
    c.onActivate();
    queueStart(c);
  }
}

void World::deactivateComponent(Component& c) {
  if (c.activeMoment_) {
    c.activeMoment_ = false;
    c.onDeactivate();
  }
  // Routines belong to the object's life in the hierarchy, not to the enabled flag.
  if (!c.object().activeInHierarchy()) routines_->stopAllOf(c);
}

void World::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void World::flushCreated() {
  // Moments may build more objects: take the list and go round until nothing is left.
  while (!pendingCreate_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingCreate_);
    std::vector<Handle> handles;
    handles.reserve(batch.size());
    for (Component* c : batch) handles.push_back(c->handle());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      Component* c = HandleTable<Component>::instance().resolve(handles[i]);
      if (!c) continue;
      c->pending_ = false;
      if (c->object().activeInHierarchy()) activateComponent(*c);
    }
  }
}

World::Batch::Batch(World& world) : world_(world) { ++world_.batchDepth_; }
World::Batch::~Batch() {
  if (--world_.batchDepth_ == 0) world_.flushCreated();
}

void World::remove(SceneObject& object, float delay) {
  if (delay > 0.0f) {
    timedRemovals_.push_back({object.handle(), clock_.gameTime + delay});
    return;
  }
  if (object.removalPending_) return;
  removeNow_.push_back(object.handle());
}

void World::remove(Component& component) {
  if (component.removalPending_) return;
  componentRemovals_.push_back(component.handle());
}

void World::runRemovals(bool all) {
  // Due timed removals join this frame's list, in the order they were asked for.
  for (auto it = timedRemovals_.begin(); it != timedRemovals_.end();) {
    if (all || clock_.gameTime >= it->due - 1e-9) {
      removeNow_.push_back(it->object);
      it = timedRemovals_.erase(it);
    } else {
      ++it;
    }
  }
  for (Handle h : componentRemovals_) {
    Component* c = HandleTable<Component>::instance().resolve(h);
    if (!c || c->removalPending_) continue;
    deactivateComponent(*c);
    routines_->stopAllOf(*c);
    c->removalPending_ = true;
    if (c->created_) c->onRemove();
    SceneObject& o = c->object();
    forgetComponent(*c);
    std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  componentRemovals_.clear();
  // Removal moments may ask for more removals: go round until the list stays empty. Each
  // round takes the requests over by swapping, so the two lists' room is used again.
  while (!removeNow_.empty()) {
    removing_.swap(removeNow_);
    for (Handle h : removing_)
      if (SceneObject* o = HandleTable<SceneObject>::instance().resolve(h)) destroyObject(*o);
    removing_.clear();
  }
  if (!removed_.empty()) releaseRemoved(false);
  if (!departed_.empty()) freeDeparted(false);
  time_.dropOrphans();
}

void World::destroyObject(SceneObject& object) {
  if (object.removalPending_) return;  // already on its way out with an ancestor
  // Deactivate the whole subtree first (routines stop, deactivated moments run), then the
  // removed moments, parents before children, then free it.
  object.removalPending_ = true;
  if (object.activeInHierarchy_) object.refreshActive(false);
  // The subtree joins the removed list (parents before children); that list is walked by
  // index, as a removed moment may add to it (an object made under one of these).
  const std::size_t first = removed_.size();
  removed_.push_back(&object);
  for (std::size_t i = first; i < removed_.size(); ++i) {
    SceneObject* o = removed_[i];
    o->removalPending_ = true;
    for (SceneObject* child : o->children_) removed_.push_back(child);
  }
  const std::size_t end = removed_.size();
  for (std::size_t i = first; i < end; ++i) {
    for (auto& c : removed_[i]->components_) {
      routines_->stopAllOf(*c);
      c->removalPending_ = true;
      if (c->created_) c->onRemove();
    }
  }
  if (object.parent_) std::erase(object.parent_->children_, &object);
  object.parent_ = nullptr;
  // They leave the handles in releaseRemoved(), the lists and their memory in freeDeparted().
}

void World::forgetComponent(Component& c) {
  const std::uint64_t sequence = c.sequence_;
  typeLists_[c.typeList_].members.take(sequence);
  const unsigned m = c.moments();
  if (m & kMomentFrame) frameHooks_.take(sequence);
  if (m & kMomentPhysicsStep) physicsHooks_.take(sequence);
  forgetQueued(c);
}

void World::forgetQueued(Component& c) {
  // Queued ones only: the queues are short, but a scene's worth of removals should not each
  // search them.
  if (c.startQueued_) std::erase(pendingStart_, &c);
  if (c.pending_) std::erase(pendingCreate_, &c);
  c.startQueued_ = false;
  c.pending_ = false;
}

void World::squeezeLists(bool all) {
  for (TypeList& list : typeLists_) all ? list.members.squeeze() : list.members.squeezeIfSparse();
  for (OrderedList<Component*>* hooks : {&frameHooks_, &physicsHooks_}) all ? hooks->squeeze() : hooks->squeezeIfSparse();
}

void World::freeDeparted(bool all) {
  // A sixty-fourth of what waits, and at least a few objects: a dozen corpses at once are freed
  // over a second or so, a few objects a frame, and however fast objects leave, what waits
  // stays bounded (at sixty-four frames' worth of what leaves). What left this frame waits for
  // the next: the frame a corpse leaves in has paid for taking it down.
  constexpr std::size_t kAtLeast = 8, kShare = 64;
  const std::size_t waiting = departed_.size() - departedFreed_ - (all ? 0 : departedNow_);
  const std::size_t count = all ? waiting : std::min(waiting, std::max(kAtLeast, waiting / kShare));
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<SceneObject>& o = departed_[departedFreed_++];
    for (auto& c : o->components_) forgetComponent(*c);
    o.reset();
  }
  departedNow_ = 0;
  if (count > 0 || all) squeezeLists(all);
  if (departedFreed_ == departed_.size()) {
    departed_.clear();
    departedFreed_ = 0;
  }
}

void World::releaseRemoved(bool squeezeAll) {
  // No handle names them from now on, nor does the object list hold them; the type and hook
  // lists let go of their components as their memory goes, in freeDeparted.
  for (SceneObject* o : removed_) {
    for (auto& c : o->components_) {
      forgetQueued(*c);
      HandleTable<Component>::instance().remove(c->handle_);
    }
    HandleTable<SceneObject>::instance().remove(o->handle_);
    if (auto owned = objects_.take(o->sequence_)) {
      departed_.push_back(std::move(owned));
      ++departedNow_;
    }
  }
  removed_.clear();
  squeezeAll ? objects_.squeeze() : objects_.squeezeIfSparse();
}

// --- Lookups ----------------------------------------------------------------------------------

SceneObject* World::find(std::string_view name) const {
  for (const auto& o : objects_.items)
    if (o && o->activeInHierarchy_ && !o->removalPending_ && o->name_ == name) return o.get();
  return nullptr;
}

SceneObject* World::findAny(std::string_view name) const {
  for (const auto& o : objects_.items)
    if (o && !o->removalPending_ && o->name_ == name) return o.get();
  return nullptr;
}

SceneObject* World::findPath(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_.items) {
    if (!o || o->parent_ || o->removalPending_ || o->name_ != first) continue;
    SceneObject* at = o.get();
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (at && !rest.empty()) {
      std::size_t s = rest.find('/');
      at = at->findChild(rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
    }
    if (at) return at;
  }
  return nullptr;
}

void World::findWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_.items)
    if (o && o->activeInHierarchy_ && !o->removalPending_ && o->tag_ == tag) out.push_back(o.get());
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_.items)
    if (o && o->activeInHierarchy_ && !o->removalPending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_.items)
    if (o && !o->parent_ && !o->removalPending_) out.push_back(o.get());
  return out;
}

void World::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count && i < objects_.size(); ++i)
    if (const auto& o = objects_.items[i]; o && !o->removalPending_) fn(*o);
}

std::size_t World::objectCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.items.begin(), objects_.items.end(), [](const auto& o) {
    return o && !o->removalPending_;
  }));
}

// --- Components by type ------------------------------------------------------------------------

std::size_t World::nextQuerySlot() {
  static std::size_t next = 0;
  return next++;
}

const std::vector<std::uint32_t>& World::listsOf(std::size_t slot, bool (*matches)(const Component&)) const {
  if (slot >= querySlots_.size()) querySlots_.resize(slot + 1, -1);
  if (querySlots_[slot] < 0) {
    // A class looked up for the first time here: learn which of the types seen so far are
    // one. Types that have no components now learn it when their next one arrives.
    querySlots_[slot] = static_cast<std::int32_t>(queries_.size());
    queries_.push_back({matches, {}});
    for (std::uint32_t i = 0; i < typeLists_.size(); ++i) {
      const auto& members = typeLists_[i].members.items;
      auto sample = std::find_if(members.begin(), members.end(), [](const Component* c) { return c != nullptr; });
      if (sample != members.end()) catchUp(typeLists_[i], i, **sample);
    }
  }
  return queries_[static_cast<std::size_t>(querySlots_[slot])].lists;
}

void World::catchUp(TypeList& list, std::uint32_t index, const Component& sample) const {
  // Every instance of a type answers alike, so one sample settles the type for each query.
  for (std::size_t q = list.testedQueries; q < queries_.size(); ++q)
    if (queries_[q].matches(sample)) queries_[q].lists.push_back(index);
  list.testedQueries = queries_.size();
}

const std::vector<std::uint32_t>* World::listsNamed(std::string_view typeName) const {
  auto it = typesByName_.find(typeName);
  return it == typesByName_.end() ? nullptr : &it->second;
}

void World::visitComponents(const std::vector<std::uint32_t>& lists, bool includeInactive, void* context,
                            Visitor visit) const {
  auto wanted = [includeInactive](const Component* c) {
    return c && !c->removalPending_ && (includeInactive || c->activeAndEnabled());
  };
  if (lists.size() == 1) {
    for (Component* c : typeLists_[lists.front()].members.items)
      if (wanted(c) && !visit(context, *c)) return;
    return;
  }
  // Several types (a base class): merge their lists by creation order, the earliest head first.
  mergeHeap_.clear();
  mergeAt_.assign(lists.size(), 0);
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (const auto& m = typeLists_[lists[i]].members; m.size() > 0)
      mergeHeap_.emplace_back(m.sequences.front(), i);
  auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
  std::make_heap(mergeHeap_.begin(), mergeHeap_.end(), later);
  while (!mergeHeap_.empty()) {
    std::pop_heap(mergeHeap_.begin(), mergeHeap_.end(), later);
    const std::size_t i = mergeHeap_.back().second;
    mergeHeap_.pop_back();
    const auto& members = typeLists_[lists[i]].members;
    Component* c = members.items[mergeAt_[i]++];
    if (mergeAt_[i] < members.size()) {
      mergeHeap_.emplace_back(members.sequences[mergeAt_[i]], i);
      std::push_heap(mergeHeap_.begin(), mergeHeap_.end(), later);
    }
    if (wanted(c) && !visit(context, *c)) return;
  }
}

Component* World::findComponentByType(std::string_view typeName, bool includeInactive) const {
  Component* found = nullptr;
  if (const auto* lists = listsNamed(typeName))
    visitComponents(*lists, includeInactive, &found, [](void* context, Component& c) {
      *static_cast<Component**>(context) = &c;
      return false;
    });
  return found;
}

void World::findComponentsByType(std::string_view typeName, std::vector<Component*>& out,
                                 bool includeInactive) const {
  if (const auto* lists = listsNamed(typeName))
    visitComponents(*lists, includeInactive, &out, [](void* context, Component& c) {
      static_cast<std::vector<Component*>*>(context)->push_back(&c);
      return true;
    });
}

// --- Templates --------------------------------------------------------------------------------

SceneObject* World::spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                          SceneObject* parent) {
  const TemplateBuilder* builder = templates_.find(name);
  if (!builder) {
    errorOnce(std::string("template:") + std::string(name),
              "no template named \"" + std::string(name) + "\"; define it in the scene's content");
    return nullptr;
  }
  SceneObject* root = nullptr;
  {
    Batch batch(*this);
    root = &(*builder)(*this);
    // Named by its number among this scene's copies of the template (Walker1, Walker2, ...),
    // so scripts, logs and the state hash name it alike in every run.
    root->setName(std::string(name) + std::to_string(++spawnCounts_[std::string(name)]));
    if (parent) root->setParent(parent, false);
    root->setPositionAndRotation(position, rotation);
  }
  return root;
}

// --- Scenes -----------------------------------------------------------------------------------

int World::scenePosition() const { return scenes_.positionOf(sceneName_); }

bool World::loadScene(std::string_view name) {
  const SceneEntry* entry = scenes_.find(name);
  if (!entry) {
    log_.error("scene \"" + std::string(name) + "\" is not in the build; staying in \"" + sceneName_ + "\"");
    return false;
  }
  if (InputTrail* trail = controls_.trail()) trail->sceneLoading(entry->name, false);
  requestedScene_ = entry;
  return true;
}

bool World::loadScene(int position) {
  const SceneEntry* entry = scenes_.at(position);
  if (!entry) {
    log_.error("no scene at build position " + std::to_string(position) + "; staying in \"" +
               sceneName_ + "\"");
    return false;
  }
  if (InputTrail* trail = controls_.trail()) trail->sceneLoading(entry->name, false);
  requestedScene_ = entry;
  return true;
}

bool World::loadSceneNow(std::string_view name) {
  // Inside a frame the objects being iterated must live to its end: the change waits for it.
  if (inFrame_ || dispatchDepth_ > 0) return loadScene(name);
  const SceneEntry* entry = scenes_.find(name);
  if (!entry) {
    log_.error("scene \"" + std::string(name) + "\" is not in the build; staying in \"" + sceneName_ + "\"");
    return false;
  }
  InputTrail* trail = controls_.trail();
  if (trail) trail->sceneLoading(entry->name, true);
  const InputTrail::Consequences building(trail);  // what the scene's builders do is the load's own
  changeScene(*entry);
  store_->commit();
  return true;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->name = std::string(name);
  if (!scenes_.find(name)) {
    log_.error("scene \"" + std::string(name) + "\" is not in the build; staying in \"" + sceneName_ + "\"");
    load->failed = true;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

void World::advanceAsyncLoads() {
  // A background load takes three frames to reach 0.9, then waits for activation.
  constexpr float kProgressPerFrame = 0.3f;
  for (auto& load : asyncLoads_) {
    if (load->progress < 0.9f) {
      load->progress = std::min(0.9f, load->progress + kProgressPerFrame);
      if (load->progress > 0.9f - 1e-4f) load->progress = 0.9f;
      continue;
    }
    if (load->allowActivation && !requestedScene_) requestedScene_ = scenes_.find(load->name);
  }
}

void World::changeScene(const SceneEntry& entry) {
  for (auto& [type, s] : subsystems_) s->sceneUnloading();
  // Every root not kept goes, in creation order.
  std::vector<Handle> doomed;
  for (const auto& o : objects_.items)
    if (o && !o->parent_ && !o->keep_) doomed.push_back(o->handle());
  for (Handle h : doomed)
    if (SceneObject* o = HandleTable<SceneObject>::instance().resolve(h)) destroyObject(*o);
  std::erase_if(timedRemovals_, [](const TimedRemoval& r) {
    return HandleTable<SceneObject>::instance().resolve(r.object) == nullptr;
  });
  std::erase_if(delayedCalls_, [](const DelayedCall& call) {
    return HandleTable<Component>::instance().resolve(call.target) == nullptr;
  });
  releaseRemoved(true);
  freeDeparted(true);
  time_.sceneChanged();
  clock_.sceneTime = 0.0;
  physicsAccumulator_ = 0.0;
  spawnCounts_.clear();
  sceneName_ = entry.name;
  {
    Batch batch(*this);
    entry.build(*this);
  }
  for (auto& [type, s] : subsystems_) s->sceneBuilt();
  // Loads of the scene just entered are done; others go on.
  for (auto& load : asyncLoads_) {
    if (load->name == entry.name && load->progress >= 0.9f && load->allowActivation) {
      load->progress = 1.0f;
      load->isDone = true;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& l) { return l->isDone; });
}

void World::focusLost() {
  if (InputTrail* trail = controls_.trail()) trail->focusChanged(false);
  device_.focusLost();
  time_.hold(kFocusHold);
}

void World::focusGained() {
  if (InputTrail* trail = controls_.trail()) trail->focusChanged(true);
  time_.release(kFocusHold);
}

// --- The frame --------------------------------------------------------------------------------

void World::step(float realFrameSeconds) {
  InputTrail* trail = controls_.trail();
  if (trail) trail->frameBegins(realFrameSeconds);
  inFrame_ = true;
  // 1. Frame time.
  float real = realFrameSeconds;
  if (!(real >= 0.0f)) real = 0.0f;
  real = std::min(real, clock_.maxFrameTime);
  clock_.realFrameTime = real;
  clock_.frameTime = real * time_.effective();
  clock_.gameTime += clock_.frameTime;
  clock_.sceneTime += clock_.frameTime;
  clock_.realTime += real;
  ++clock_.frameCount;

  // 2. Input.
  controls_.beginFrame();

  // 3. Before the first frame.
  runStarts();

  // 4. Physics steps.
  runPhysicsSteps();

  // 5. Every-frame hooks.
  runFrameHooks();

  // 6. Routines and delayed invocations.
  routines_->resumeFrame();
  runDelayedCalls();

  // 7. Removals, then a scene change.
  runRemovals(false);
  advanceAsyncLoads();
  if (const SceneEntry* next = std::exchange(requestedScene_, nullptr)) changeScene(*next);

  // 8. One transaction for everything this frame wrote.
  store_->commit();
  inFrame_ = false;
  if (trail) trail->frameEnded();
}

void World::runStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> list;
    list.swap(pendingStart_);
    for (Component* c : list) {
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->activeAndEnabled()) continue;  // queued again when it next activates
      c->started_ = true;
      c->onStart();
    }
    // The list's room goes back for the next starts, so showing things allocates nothing.
    if (pendingStart_.empty() && pendingStart_.capacity() < list.capacity()) {
      list.clear();
      pendingStart_.swap(list);
    }
  }
}

void World::runPhysicsSteps() {
  const double step = clock_.physicsStepLength;
  // A frame with time stopped simulates nothing, even when a slow-motion effect has shrunk the
  // step below what the last running frame left over: under a pause nothing moves.
  if (step <= 0.0 || clock_.frameTime <= 0.0f) return;
  physicsAccumulator_ += clock_.frameTime;
  // At most this many steps a frame, so a slow frame cannot spiral.
  constexpr int kMaxStepsPerFrame = 20;
  int steps = 0;
  while (physicsAccumulator_ + 1e-7 >= step) {
    if (++steps > kMaxStepsPerFrame) {
      physicsAccumulator_ = 0.0;
      break;
    }
    physicsAccumulator_ -= step;
    clock_.inPhysicsStep = true;
    ++clock_.physicsStepCount;
    const std::size_t count = physicsHooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = physicsHooks_.items[i];
      if (c && c->started_ && c->activeAndEnabled()) c->onPhysicsStep();
    }
    for (auto& [type, s] : subsystems_) s->physicsStep(static_cast<float>(step));
    routines_->resumePhysicsStep();
    clock_.inPhysicsStep = false;
  }
}

void World::runFrameHooks() {
  for (auto& [type, s] : subsystems_) s->frame(clock_.frameTime);
  const std::size_t count = frameHooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = frameHooks_.items[i];
    if (c && c->started_ && c->activeAndEnabled()) c->onFrame();
  }
}

void World::runDelayedCalls() {
  if (delayedCalls_.empty()) return;
  // Take the due ones out first (a call may schedule more), then run them in due order.
  std::vector<DelayedCall>& due = dueCalls_;
  due.clear();
  auto keep = delayedCalls_.begin();
  for (auto it = delayedCalls_.begin(); it != delayedCalls_.end(); ++it) {
    if (clock_.gameTime >= it->due - 1e-9)
      due.push_back(std::move(*it));
    else if (keep != it)
      *keep++ = std::move(*it);
    else
      ++keep;
  }
  delayedCalls_.erase(keep, delayedCalls_.end());
  // Due time, then order asked: a key no two calls share, so a plain sort (which needs no
  // buffer, as a stable one does) keeps the order too.
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (DelayedCall& call : due) {
    Component* c = HandleTable<Component>::instance().resolve(call.target);
    if (!c || c->removalPending_) continue;
    std::string why;  // checked when the call was asked for; a failure here is a fault of ours
    if (!c->call(call.operation, call.argument, why)) log_.error("delayed call: " + why);
  }
  due.clear();
}

// --- Subsystems and errors ----------------------------------------------------------------------

Subsystem& World::addSubsystem(const std::type_info& type, std::unique_ptr<Subsystem> s) {
  subsystems_.emplace_back(&type, std::move(s));
  return *subsystems_.back().second;
}

Subsystem* World::subsystemOf(const std::type_info& type) const {
  // A type's info is one object in the program, so its address finds it without comparing
  // names (type_info's == compares the names of every other subsystem it passes); the names
  // are compared only when no address matched.
  for (const auto& [t, s] : subsystems_)
    if (t == &type) return s.get();
  for (const auto& [t, s] : subsystems_)
    if (*t == type) return s.get();
  return nullptr;
}

void World::errorOnce(std::string_view key, std::string_view text) {
  for (const auto& k : errorKeys_)
    if (k == key) return;
  errorKeys_.emplace_back(key);
  log_.error(text);
}

}  // namespace dm
