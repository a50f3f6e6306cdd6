/*
 * Runs a game's objects frame by frame: it owns the object trees, calls the components' lifecycle
 * hooks, and works through delayed calls, coroutines, destroys and scene changes. step() is the
 * heartbeat and fixes the order of these phases. What game code asks for meanwhile mostly goes
 * into queues that a later phase or frame empties, so containers are not reshaped under a running
 * loop. While buildDepth_ is above zero, new objects are not live and their components wait in
 * deferred lists; the outermost build flushes them. Run lists hold raw pointers, so a behaviour
 * has to be unlisted before its memory goes.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "platform/engine/Camera.h"

namespace cp {

namespace {
constexpr int kPersistentTag = RootRange::kPersistentTag;
// Sums of frame steps drift below the exact figure (sixty steps of 1/60 fall short of 1), so a
// wait that is due "now" is allowed this much slack.
constexpr double kTimeSlack = 1e-6;
constexpr std::size_t kPrefetchAhead = 8;

// The standard heap functions keep the greatest element in front, so "greater" here means "runs
// later" and the earliest call surfaces. Equal due times fall back to the queueing order: of two
// calls due at 2.0 with seq 3 and 5, seq 3 comes first.
bool invokeLater(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

namespace {

// Room for a wave's dead and the tree of a character with its parts, so even the fight's first
// bodies to go (the first wave's, seconds into a mission) cost no allocation.
constexpr std::size_t kDueScratch = 32;
constexpr std::size_t kTreeScratch = 128;

}  // namespace

Engine::Engine(Log& log) : log_(&log) { reserveScratch(); }
// Members are initialised in declaration order, so ownLog_ has to be declared before log_ for this
// get() to see the new Log.
Engine::Engine() : ownLog_(std::make_unique<Log>()), log_(ownLog_.get()) { reserveScratch(); }

void Engine::reserveScratch() {
  dueScratch_.reserve(kDueScratch);
  treeScratch_.reserve(kTreeScratch);
}

Engine::~Engine() {
  // Tear down without lifecycle calls into half-destroyed state: routines first (their frames
  // may hold handles), then the objects.
  for (auto& r : routines_) {
    // resume() empties the handle of a routine whose frame it has destroyed, so an empty handle
    // here must not be destroyed again.
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  owned_.clear();
}

// ---------------------------------------------------------------- identity

void Engine::registerObject(Object& object) {
  // Slots that came free are reused before new ones are made. The generation counter tells
  // successive users of one slot apart: the first object in a slot has generation 1, and after it
  // is unregistered the counter reads 2, which the next user takes over.
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slotGens_.size());
    slotGens_.push_back(1);
    // Room for every slot to come free: freeing happens in fight frames (a body goes), creating
    // allocates anyway.
    if (freeSlots_.capacity() < slotGens_.size()) {
      freeSlots_.reserve(std::max(freeSlots_.capacity() * 2, slotGens_.size()));
    }
  }
  // The object keeps the address of its slot's counter, so slotGens_ must not move its elements
  // when it grows.
  object.slotGen_ = &slotGens_[slot];
  object.gen_ = slotGens_[slot];
  object.slot_ = slot;
}

void Engine::unregisterObject(Object& object) {
  if (!object.slotGen_) return;
  // From here on the object's own gen_ differs from the slot's counter, which marks whatever still
  // remembers the old generation as stale.
  ++slotGens_[object.slot_];
  freeSlots_.push_back(object.slot_);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& go = *object;
  registerObject(go);
  // The object knows its place in owned_, so destroyNow can take it out without a search.
  go.ownedIndex_ = owned_.size();
  owned_.push_back(std::move(object));
  // An object made during a build stays dormant until flushDeferred makes the whole batch live.
  go.live_ = buildDepth_ == 0;
  if (!go.live_) deferredObjects_.push_back(&go);
  if (parent) {
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
    parent->treeChanged();
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    // Only roots get a scene tag here; a child belongs to the scene of the root above it.
    go.sceneTag_ = createTag_;
    addRoot(go);
    go.activeInHierarchy_ = true;
  }
  return go;
}

void Engine::addRoot(GameObject& object) {
  object.rootIndex_ = rootCounter_++;
  // Zero counts as untagged. A tag set earlier is kept when an object becomes a root.
  if (object.sceneTag_ == 0) object.sceneTag_ = createTag_;
  roots_.push_back(&object);
}

void Engine::removeRoot(GameObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  // erase keeps the remaining roots in order, which matters because find() returns the first match
  // in that order.
  if (it != roots_.end()) roots_.erase(it);
}

GameObject& Engine::cloneTree(const GameObject& original, Transform* parent,
                              std::vector<std::pair<const Object*, Object*>>& map) {
  // The copy is made depth first, parent before children, and each original is noted beside its
  // copy in map so instantiate can redirect references afterwards. It relies on the caller having
  // raised buildDepth_: no hook runs on a half-copied tree.
  GameObject& copy = createObject(original.name(), parent);
  map.emplace_back(&original, &copy);
  copy.activeSelf_ = original.activeSelf_;
  // createObject took the active state from the parent alone, so it is worked out again now that
  // activeSelf_ is copied.
  copy.activeInHierarchy_ =
      copy.activeSelf_ && (parent ? parent->gameObject().activeInHierarchy_ : true);
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  // The local values were written straight into the fields, so the transform has to be told that
  // it moved.
  copy.transform_.moved();
  for (const auto& c : original.components_) {
    if (c->destroyed_) continue;
    if (!c->cloneFn_) {
      const Component& uncopyable = *c;
      throw std::logic_error(std::string("instantiate: component ") + typeid(uncopyable).name() +
                             " on '" + original.name() + "' cannot be copied");
    }
    std::unique_ptr<Component> cc = c->cloneFn_(*c);
    Component& ref = *cc;
    // The copy inherits the clone function, hook bits and type tag, since the concrete type is not
    // known here.
    copy.attach(std::move(cc), c->cloneFn_, c->hooks_, c->type_);
    map.emplace_back(c.get(), &ref);
  }
  for (Transform* child : original.transform_.children_) {
    if (child->gameObject().destroyed_) continue;
    cloneTree(child->gameObject(), &copy.transform_, map);
  }
  return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
  // Copies the tree, then points references inside the copy at the copy. References made while ctx
  // is current are gathered in ctx.refs. The previous context is put back afterwards, so an
  // instantiate started during another one's copying leaves the outer one intact.
  CloneContext ctx;
  CloneContext* previous = CloneContext::current();
  CloneContext::current() = &ctx;
  std::vector<std::pair<const Object*, Object*>> map;
  GameObject* copy = nullptr;
  ++buildDepth_;
  try {
    copy = &cloneTree(original, parent, map);
  } catch (...) {
    CloneContext::current() = previous;
    --buildDepth_;
    throw;
  }
  CloneContext::current() = previous;
  // A reference to something within the original tree moves to its counterpart; one that leads
  // outside the tree finds no pair and stays as it is. This has to happen before flushDeferred, or
  // awake would still see the original's parts.
  for (RefBase* ref : ctx.refs) {
    for (const auto& [from, to] : map) {
      if (ref->rawObject() == from && ref->alive()) {
        ref->reset(to);
        break;
      }
    }
  }
  // Inside a larger build the copy stays dormant until the outermost build ends.
  if (--buildDepth_ == 0) flushDeferred();
  return *copy;
}

void Engine::destroy(GameObject& object, float seconds) {
  if (object.destroyed_) return;
  object.destroyPending_ = true;
  // Nothing is destroyed on the spot: with seconds at 0 the object goes in the next runDestroys,
  // at the end of a step. Asking twice is harmless, because the second entry finds its reference
  // dead.
  destroys_.push_back({RefBase(&object), time_ + static_cast<double>(seconds)});
}

void Engine::destroy(Component& component, float seconds) {
  if (component.destroyed_) return;
  destroys_.push_back({RefBase(&component), time_ + static_cast<double>(seconds)});
}

void Engine::dontDestroyOnLoad(GameObject& object) {
  // Scene tags are looked up on roots only, so a child has to become a root before the tag can
  // keep it.
  if (object.transform_.parent_) object.transform_.setParent(nullptr, true);
  object.sceneTag_ = kPersistentTag;
}

GameObject* Engine::find(std::string_view name) const {
  auto visible = [&](const GameObject* r) { return RootRange::shows(*r, activeTag_); };
  // A name with a slash is a path from a root. For "Hud/Panel/Score" the head "Hud" is compared
  // with the root names, then findChild walks "Panel" and "Score". A leading slash is dropped, and
  // when the walk fails under one root, the next root of the same name is tried.
  if (name.find('/') != std::string_view::npos) {
    std::string_view rest = name;
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    const auto cut = rest.find('/');
    const std::string_view head = rest.substr(0, cut);
    for (GameObject* r : roots_) {
      if (!visible(r) || r->name() != head) continue;
      Transform* t = &r->transform_;
      std::string_view tail =
          cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
      while (t && !tail.empty()) {
        const auto c = tail.find('/');
        t = t->findChild(tail.substr(0, c));
        tail = c == std::string_view::npos ? std::string_view{} : tail.substr(c + 1);
      }
      if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* r : roots_) {
    if (!visible(r)) continue;
    if (GameObject* found = findActive(*r, name)) return found;
  }
  return nullptr;
}

GameObject* Engine::findActive(GameObject& object, std::string_view name) {
  // An inactive object makes everything below it inactive too, so the whole branch can be skipped.
  if (!object.activeInHierarchy_ || object.destroyed_) return nullptr;
  if (object.name() == name) return &object;
  for (Transform* child : object.transform_.children_) {
    if (GameObject* found = findActive(child->gameObject(), name)) return found;
  }
  return nullptr;
}

Camera* Engine::mainCamera() const {
  for (Camera* c : cameras_) {
    // With several main cameras the one registered first wins.
    if (c->isMain) return c;
  }
  return nullptr;
}

void Engine::registerCamera(Camera* camera, bool add) {
  if (add) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
      cameras_.push_back(camera);
    }
  } else {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
  }
}

void Engine::registerAudioSource(AudioSource* source, bool add) {
  const auto at = std::find(audioSources_.begin(), audioSources_.end(), source);
  if (add && at == audioSources_.end()) audioSources_.push_back(source);
  if (!add && at != audioSources_.end()) audioSources_.erase(at);
}

// ---------------------------------------------------------------- lifecycle

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }
Engine::BuildScope::~BuildScope() {
  // Nested scopes only count down; the outermost one wakes everything that was built within them.
  if (--engine_.buildDepth_ == 0) engine_.flushDeferred();
}

void Engine::flushDeferred() {
  // Objects first: every object of the batch becomes live before any awake runs, so an awake
  // may look at its siblings.
  std::vector<GameObject*> objects;
  // The lists are swapped out first, so whatever the awake hooks add lands in fresh lists and does
  // not disturb these loops.
  objects.swap(deferredObjects_);
  for (GameObject* go : objects) go->live_ = true;
  std::vector<Component*> components;
  components.swap(deferred_);
  for (Component* c : components) {
    if (c->destroyed_) continue;
    GameObject& owner = c->gameObject();
    if (!owner.live_) {
      deferred_.push_back(c);  // created by a nested build still in progress
      continue;
    }
    // Components of an inactive object are left out here without being queued again; refreshActive
    // activates them when the object first becomes active.
    if (owner.activeInHierarchy_) activateComponent(*c);
  }
}

void Engine::onAttached(Component& component) {
  registerObject(component);
  if (Behaviour* b = asBehaviour(component)) {
    // This number is the behaviour's place in every frame pass, and the run lists are kept sorted
    // by it.
    b->order_ = ++behaviourOrder_;
    reserveLists(*b);
  }
  GameObject& owner = component.gameObject();
  // Even on a live object a component waits while any build is under way, so its awake does not
  // meet a half-built tree.
  if (!owner.live_ || buildDepth_ > 0) {
    deferred_.push_back(&component);
    return;
  }
  if (owner.activeInHierarchy_) activateComponent(component);
}

// Room in the run lists for every behaviour that could tick at once, made as behaviours are
// made (which allocates anyway): an enemy coming on in the middle of a fight costs no
// allocation.
void Engine::reserveLists(const Behaviour& b) {
  constexpr unsigned char kListHook[2] = {Component::kUpdate, Component::kLateUpdate};
  for (int list : {kUpdateList, kLateList}) {
    if (!(b.hooks_ & kListHook[list])) continue;
    RunList& l = lists_[list];
    // hooked counts the behaviours with this hook, ticking or not; unlist takes them off again.
    // Growth is at least double: when the ninth behaviour meets a capacity of 8, room is made for
    // 16. The three vectors are sized together because mergeList swaps items with scratch.
    const std::size_t need = ++l.hooked;
    if (need <= l.joining.capacity()) continue;
    const std::size_t room = std::max(need, 2 * l.joining.capacity());
    l.items.reserve(room);
    l.joining.reserve(room);
    l.scratch.reserve(room);
  }
}

void Engine::setRunnable(Behaviour& b) {
  const GameObject& owner = b.gameObject();
  // The flag is worked out afresh from all its conditions, so callers need not know which one
  // changed. A runnable behaviour that has not started yet stays out of the lists until runStarts
  // has reached it.
  b.runnable_ = owner.live_ && !b.destroyed_ && b.enabled_ && owner.activeInHierarchy_;
  setTicking(b, b.runnable_ && b.started_);
}

void Engine::setTicking(Behaviour& b, bool ticking) {
  // Entering or leaving twice would upset the recorded places, so only a real change goes on.
  if (b.ticking_ == ticking) return;
  b.ticking_ = ticking;
  constexpr unsigned char kListHook[2] = {Component::kUpdate, Component::kLateUpdate};
  for (int list : {kUpdateList, kLateList}) {
    if (!(b.hooks_ & kListHook[list])) continue;
    if (ticking) {
      enterList(list, b);
    } else {
      leaveList(list, b);
    }
  }
}

void Engine::enterList(int list, Behaviour& b) {
  Behaviour::ListPlace& place = b.places_[list];
  if (place.in != Behaviour::ListPlace::kOut) return;
  RunList& l = lists_[list];
  // Newcomers go to the joining queue because items is sorted and may be in the middle of a pass.
  // The index means a place in joining until mergeList rewrites it.
  place.index = static_cast<std::uint32_t>(l.joining.size());
  place.in = Behaviour::ListPlace::kJoining;
  l.joining.push_back(&b);
}

void Engine::leaveList(int list, Behaviour& b) {
  Behaviour::ListPlace& place = b.places_[list];
  RunList& l = lists_[list];
  if (place.in == Behaviour::ListPlace::kListed) {
    // The entry is blanked, not erased, so the indexes of the others and the position of a running
    // pass stay valid. A blank in joining needs no flag, since a non-empty joining triggers the
    // merge anyway.
    l.items[place.index] = nullptr;
    l.holes = true;
  } else if (place.in == Behaviour::ListPlace::kJoining) {
    l.joining[place.index] = nullptr;
  }
  place.in = Behaviour::ListPlace::kOut;
}

// Folds the newcomers into the list in creation order and closes the holes.
void Engine::mergeList(int list) {
  // Both sequences are in creation order once joining is sorted, so one walk merges them: items 2,
  // 5, 9 with newcomers 7, 3 become 2, 3, 5, 7, 9. place() records each behaviour's new index as
  // it goes, which leaveList depends on.
  RunList& l = lists_[list];
  if (l.joining.empty() && !l.holes) return;
  auto& joining = l.joining;
  joining.erase(std::remove(joining.begin(), joining.end(), nullptr), joining.end());
  std::sort(joining.begin(), joining.end(),
            [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
  std::vector<Behaviour*>& out = l.scratch;
  out.clear();
  out.reserve(l.items.size() + joining.size());
  auto place = [&](Behaviour* b) {
    b->places_[list].index = static_cast<std::uint32_t>(out.size());
    b->places_[list].in = Behaviour::ListPlace::kListed;
    out.push_back(b);
  };
  std::size_t j = 0;
  for (Behaviour* b : l.items) {
    if (!b) continue;
    while (j < joining.size() && joining[j]->order_ < b->order_) place(joining[j++]);
    place(b);
  }
  while (j < joining.size()) place(joining[j++]);
  // The old storage becomes the next scratch, so a merge that fits the reserved room allocates
  // nothing.
  l.items.swap(out);
  out.clear();
  joining.clear();
  l.holes = false;
}

// One pass over a run list. A hook may start or stop others: one that stops before its turn is
// skipped, one that comes to tick runs this frame if its turn is still ahead, as if every
// behaviour were visited in creation order and asked whether it ticks.
template <int List>
void Engine::runList() {
  RunList& l = lists_[List];
  mergeList(List);
  std::uint64_t last = 0;  // creation order of the last one called
  std::size_t i = 0;
  for (;;) {
    if (!l.joining.empty()) {
      mergeList(List);
      // The merge moved the entries, so the old index is void and the pass resumes after the last
      // order called. If 5 was the last of 2, 5, 9 and then 3 and 7 join, the pass goes on at 7,
      // while 3 has missed its turn until the next frame. The search reads every entry it probes,
      // which works because the merge has just removed the blanks.
      i = static_cast<std::size_t>(std::upper_bound(l.items.begin(), l.items.end(), last,
                                                    [](std::uint64_t order, const Behaviour* b) {
                                                      return order < b->order_;
                                                    }) -
                                   l.items.begin());
    }
    const std::size_t n = l.items.size();
    if (i >= n) break;
    // Behaviours are scattered over the heap; fetch a few ahead so the calls don't wait.
    if (i + kPrefetchAhead < n) __builtin_prefetch(l.items[i + kPrefetchAhead]);
    Behaviour* b = l.items[i++];
    if (!b) continue;
    // Noted before the call, since the hook may change the list or the behaviour's standing in it.
    last = b->order_;
    if constexpr (List == kUpdateList) {
      b->update();
    } else {
      b->lateUpdate();
    }
  }
}

void Engine::unlist(Behaviour& b) {
  // Destroying changes neither the enabled flag nor the object's active state, so
  // deactivateComponent alone can leave a behaviour ticking; this is the step that takes it out
  // for good.
  setTicking(b, false);
  if (b.hooks_ & Component::kUpdate) --lists_[kUpdateList].hooked;
  if (b.hooks_ & Component::kLateUpdate) --lists_[kLateList].hooked;
  // Blanked in place because runStarts may be walking the queue by index.
  std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
  b.runnable_ = false;
}

void Engine::activateComponent(Component& c) {
  if (c.destroyed_) return;
  GameObject& owner = c.gameObject();
  if (!c.awoken_) {
    // Set before the call, so an awake that switches its own object off and on does not run a
    // second time. A disabled component is awoken too; only onEnable waits for it to be enabled.
    c.awoken_ = true;
    c.awake();
    // awake may have destroyed the component or switched its object off, and then neither onEnable
    // nor a start is due.
    if (c.destroyed_ || !owner.activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.onEnable();
  }
  if (Behaviour* b = asBehaviour(c)) {
    setRunnable(*b);
    // startQueued_ stays set while the behaviour waits, so switching it off and on before its
    // start does not queue it twice.
    if (b->runnable_ && !b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      startQueue_.push_back(b);
    }
  }
}

void Engine::deactivateComponent(Component& c) {
  // onDisable answers an earlier onEnable; a component that was not enabled yet gets neither.
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
  if (Behaviour* b = asBehaviour(c)) setRunnable(*b);
}

void Engine::refreshActive(GameObject& object, bool parentActive) {
  // An object is active when it and all its ancestors are. Switching a parent off makes a child
  // with activeSelf_ true inactive, and switching the parent on again restores it.
  const bool now = parentActive && object.activeSelf_;
  if (now != object.activeInHierarchy_) {
    object.activeInHierarchy_ = now;
    // For an object still being built only the flag changes; flushDeferred reads it and calls the
    // hooks.
    if (object.live_) {
      // Index loop: a hook may add components.
      for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (now) {
          activateComponent(c);
        } else {
          deactivateComponent(c);
          // Switching the object off ends its routines for good, whereas disabling just the
          // component through onEnabledChanged leaves them running.
          if (Behaviour* b = asBehaviour(c)) stopAllRoutines(*b);
        }
      }
    }
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    refreshActive(object.transform_.children_[i]->gameObject(), now);
  }
}

void Engine::onActiveChanged(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  refreshActive(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::onEnabledChanged(Component& c) {
  GameObject& owner = c.gameObject();
  if (!owner.live_ || c.destroyed_) return;
  // On an inactive object the new flag is enough: activateComponent reads it when the object comes
  // back.
  if (!owner.activeInHierarchy_) return;
  if (c.enabled_) {
    activateComponent(c);
  } else {
    deactivateComponent(c);
  }
}

void Engine::collectTree(GameObject& object, std::vector<GameObject*>& out) {
  // Parents come before their children; destroyNow relies on this order when it frees in reverse.
  out.push_back(&object);
  for (Transform* child : object.transform_.children_) collectTree(child->gameObject(), out);
}

void Engine::destroyNow(GameObject& object) {
  if (object.destroyed_) return;
  // The list keeps its room between destroys (a body goes in the fight); a destroy started from
  // inside this one's onDestroy finds the room taken and makes its own.
  std::vector<GameObject*> tree;
  tree.swap(treeScratch_);
  tree.clear();
  collectTree(object, tree);
  // The whole tree is marked before any hook runs, so a hook that destroys an object of the same
  // tree returns at once.
  for (GameObject* go : tree) go->destroyed_ = true;
  // Each phase covers the whole tree before the next begins: every onDisable comes before the
  // first onDestroy, and nothing is freed until all hooks are done.
  for (GameObject* go : tree) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (Behaviour* b = asBehaviour(c)) stopAllRoutines(*b);
      deactivateComponent(c);
    }
  }
  for (GameObject* go : tree) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      // A component that was not awoken, such as one on an object that has always been inactive,
      // gets no onDestroy.
      if (c.awoken_ && !c.destroyed_) c.onDestroy();
    }
  }
  if (Transform* parent = object.transform_.parent_) {
    parent->treeChanged();
    auto& s = parent->children_;
    s.erase(std::find(s.begin(), s.end(), &object.transform_));
    object.transform_.parent_ = nullptr;
  } else {
    removeRoot(object);
  }
  for (GameObject* go : tree) {
    // Slots are released only after the hooks, which may still follow references into the tree.
    // Run lists, start queue and camera list hold raw pointers, so they are cleared before the
    // memory goes.
    for (auto& c : go->components_) {
      c->destroyed_ = true;
      if (Behaviour* b = asBehaviour(*c)) unlist(*b);
      if (auto* cam = dynamic_cast<Camera*>(c.get())) registerCamera(cam, false);
      unregisterObject(*c);
    }
    unregisterObject(*go);
  }
  // Free in reverse so the parent's children vector is never read after a child went.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* go = *it;
    const std::size_t index = go->ownedIndex_;
    std::unique_ptr<GameObject> doomed = std::move(owned_[index]);
    // The last object fills the gap instead of shifting the rest: with five objects, removing
    // index 1 moves the one at index 4 there and updates its ownedIndex_. The doomed object is
    // freed only once owned_ is consistent again.
    if (index + 1 != owned_.size()) {
      owned_[index] = std::move(owned_.back());
      owned_[index]->ownedIndex_ = index;
    }
    owned_.pop_back();
    doomed.reset();
  }
  tree.clear();
  // The roomier buffer is the one kept, so a nested destroy that handed back its smaller list does
  // not displace this one.
  if (tree.capacity() > treeScratch_.capacity()) treeScratch_.swap(tree);
}

void Engine::destroyNow(Component& c) {
  if (c.destroyed_) return;
  // Same order of steps as for a whole object: routines, onDisable, onDestroy, unlisting, release
  // of the slot.
  if (Behaviour* b = asBehaviour(c)) stopAllRoutines(*b);
  deactivateComponent(c);
  if (c.awoken_) c.onDestroy();
  c.destroyed_ = true;
  if (Behaviour* b = asBehaviour(c)) unlist(*b);
  if (auto* cam = dynamic_cast<Camera*>(&c)) registerCamera(cam, false);
  unregisterObject(c);
  c.gameObject().transform_.treeChanged();
  auto& list = c.gameObject().components_;
  // This erase frees c, so nothing may use it afterwards.
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }));
}

// ---------------------------------------------------------------- delayed calls

void Engine::scheduleInvoke(Behaviour& target, const MethodKey& key,
                            void (*thunk)(Behaviour&, const MethodKey&), float seconds) {
  // The raw pointer serves for comparing targets, the reference for telling whether the target
  // still lives when the call falls due.
  invokes_.push_back(
      {time_ + static_cast<double>(seconds), invokeSeq_++, &target, RefBase(&target), key, thunk});
  std::push_heap(invokes_.begin(), invokes_.end(),
                 [](const Invoke& a, const Invoke& b) { return invokeLater(a, b); });
}

bool Engine::isInvoking(const Behaviour& target, const MethodKey& key, bool match) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& i) {
    // Entries of a destroyed behaviour stay queued until due, and a new behaviour may be given the
    // same address; the alive() test keeps them from being taken for its own.
    return i.target == &target && i.ref.alive() && (!match || i.key == key);
  });
}

void Engine::cancelInvoke(const Behaviour& target, const MethodKey& key, bool match) {
  const auto before = invokes_.size();
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [&](const Invoke& i) {
                                  return i.target == &target && (!match || i.key == key);
                                }),
                 invokes_.end());
  // Removing from the middle breaks the heap order, so it is rebuilt, but only when something
  // went.
  if (invokes_.size() != before) {
    std::make_heap(invokes_.begin(), invokes_.end(),
                   [](const Invoke& a, const Invoke& b) { return invokeLater(a, b); });
  }
}

void Engine::runInvokes() {
  const std::uint64_t limit = invokeSeq_;  // calls queued by these calls wait a frame
  auto later = [](const Invoke& a, const Invoke& b) { return invokeLater(a, b); };
  while (!invokes_.empty() && invokes_.front().due <= time_ + kTimeSlack &&
         invokes_.front().seq < limit) {
    std::pop_heap(invokes_.begin(), invokes_.end(), later);
    // Copied and popped before it runs, because the called method may queue or cancel calls and so
    // reshape invokes_.
    const Invoke call = invokes_.back();
    invokes_.pop_back();
    if (call.ref.alive()) call.thunk(*call.target, call.key);
  }
}

// ---------------------------------------------------------------- routines

RoutineId Engine::startRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().engine = this;
  const std::uint64_t id = ++routineSeq_;
  routines_.push_back({h, &owner, RefBase(&owner), id});
  // The routine may already be finished when this returns. Its id is handed out all the same and
  // then simply matches nothing in stopRoutine.
  resume(routines_.back());
  return {id};
}

void Engine::resume(RoutineEntry& entry) {
  // The entry may move while the routine runs (it can start others), so work from copies.
  Routine::Handle h = entry.handle;
  const std::uint64_t id = entry.id;
  // Cleared so that an old wait does not linger: a routine that suspends without naming a new one
  // is due at the next pass.
  h.promise().wait = Routine::Wait::None;
  h.resume();
  // Looked up by id, since routines started meanwhile may have moved the entries.
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const RoutineEntry& e) { return e.id == id; });
  if (it == routines_.end()) return;
  // An exception ends just this routine; it is logged and does not reach the frame loop.
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      log_->write(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
      log_->write("routine stopped by an unknown error");
    }
    h.destroy();
    // The entry stays in the vector with an empty handle, because runRoutines may be walking it by
    // index; sweepRoutines removes it.
    it->handle = {};
  } else if (h.done()) {
    h.destroy();
    it->handle = {};
  } else if (it->owner == nullptr) {
    // Stopped while it ran.
    h.destroy();
    it->handle = {};
  }
}

void Engine::stopRoutine(const Behaviour& owner, RoutineId id) {
  for (auto& e : routines_) {
    if (e.id == id.value && e.owner == &owner && e.handle) {
      // A coroutine may only be destroyed while suspended, and the caller may be this very
      // routine, so stopping just drops the owner.
      e.owner = nullptr;  // destroyed after it next suspends, or in the next sweep
    }
  }
}

void Engine::stopAllRoutines(const Behaviour& owner) {
  for (auto& e : routines_) {
    // The frames stay allocated until the next sweep, but routineCount no longer counts them.
    if (e.owner == &owner && e.handle) e.owner = nullptr;
  }
}

std::size_t Engine::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(),
                    [](const RoutineEntry& e) { return e.handle && e.owner != nullptr; }));
}

bool Engine::routineDue(const Routine::promise_type& p) const {
  switch (p.wait) {
    case Routine::Wait::None:
      return true;
    case Routine::Wait::GameSeconds:
      return time_ + kTimeSlack >= p.resumeAt;
    case Routine::Wait::RealSeconds:
      // Measured in unscaled time, so such a wait runs out even while timeScale_ is 0.
      return unscaledTime_ + kTimeSlack >= p.resumeAt;
    case Routine::Wait::Frame:
      return frame_ >= p.resumeFrame;
    case Routine::Wait::Until:
      // A missing condition counts as fulfilled.
      return !p.until || p.until();
  }
  return true;
}

void Engine::runRoutines() {
  // The count is fixed beforehand: a routine started during this pass has already run to its first
  // wait and is next looked at in the following frame.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle || !e.owner) continue;
    // The reference is tested first, because the owner pointer may only be followed while the
    // behaviour lives.
    if (!e.ref.alive() || !e.owner->gameObject().activeInHierarchy()) {
      e.owner = nullptr;
      continue;
    }
    if (routineDue(e.handle.promise())) resume(routines_[i]);
  }
  sweepRoutines();
}

// Drops finished and stopped routines. Only between resumes: none may be running.
void Engine::sweepRoutines() {
  for (auto& e : routines_) {
    if (e.handle && !e.owner) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& e) { return !e.handle; }),
                  routines_.end());
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(int index) {
  if (index < 0 || index >= scenes_.count()) {
    throw std::out_of_range("loadScene: no scene with index " + std::to_string(index));
  }
  // Only noted here; applySceneSwitch acts on it in a later phase or frame, so the caller's scene
  // is not torn down under it. A second request before then replaces the first.
  pendingSync_ = index;
}

void Engine::loadScene(std::string_view name) {
  const auto index = scenes_.indexOf(name);
  if (!index) throw std::out_of_range("loadScene: no scene named '" + std::string(name) + "'");
  loadScene(*index);
}

std::shared_ptr<const LoadOperation> Engine::loadSceneAsync(int index) {
  if (index < 0 || index >= scenes_.count()) {
    throw std::out_of_range("loadSceneAsync: no scene with index " + std::to_string(index));
  }
  // Only one background load exists at a time, so what the previous one had staged is removed
  // first.
  if (async_) unloadScene(async_->tag);
  async_ = std::make_unique<AsyncLoad>();
  async_->index = index;
  async_->op = std::make_shared<LoadOperation>();
  async_->op->sceneIndex = index;
  async_->tag = 0;  // the build starts at the next frame
  return async_->op;
}

std::shared_ptr<const LoadOperation> Engine::loadSceneAsync(std::string_view name) {
  const auto index = scenes_.indexOf(name);
  if (!index) throw std::out_of_range("loadSceneAsync: no scene named '" + std::string(name) + "'");
  return loadSceneAsync(*index);
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 ? scenes_.name(activeScene_) : std::string();
}

void Engine::unloadScene(int tag) {
  // The roots are gathered first because destroyNow takes them out of roots_. Roots with another
  // tag, persistent ones among them, stay.
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots_) {
    if (r->sceneTag_ == tag && !r->destroyed_) doomed.push_back(r);
  }
  for (GameObject* r : doomed) destroyNow(*r);
  // Routines of the destroyed behaviours were stopped; sweep them now.
  sweepRoutines();
}

void Engine::applySceneSwitch() {
  // A direct load wins over one in the background: the staged objects go and its operation is
  // reported done, so nobody waits for it forever.
  if (pendingSync_) {
    const int index = *pendingSync_;
    pendingSync_.reset();
    if (async_) {
      if (async_->tag) unloadScene(async_->tag);
      async_->op->isDone = true;
      async_.reset();
    }
    unloadScene(activeTag_);
    activeTag_ = nextTag_++;
    createTag_ = activeTag_;
    activeScene_ = index;
    SceneBuild build(*this);
    {
      // The inner block ends the build scope after the last step, so the first awake already sees
      // the complete scene.
      BuildScope scope(*this);
      scenes_.builder(index)(build);
      for (std::size_t i = 0; i < build.steps_.size(); ++i) build.steps_[i]();
    }
    return;
  }
  if (!async_) return;
  AsyncLoad& a = *async_;
  const int outerTag = createTag_;
  // Whatever was waiting from an outer build is set aside, so the lists hold only the staged
  // scene's additions while its step runs.
  std::vector<Component*> outerDeferred;
  std::vector<GameObject*> outerObjects;
  outerDeferred.swap(deferred_);
  outerObjects.swap(deferredObjects_);
  ++buildDepth_;
  // Tag 0 means the build has not begun. This frame only lets the builder register its steps; each
  // later frame runs one, which spreads the cost.
  if (a.tag == 0) {
    a.tag = nextTag_++;
    createTag_ = a.tag;
    a.build = std::make_unique<SceneBuild>(*this);
    scenes_.builder(a.index)(*a.build);
  } else {
    createTag_ = a.tag;
    if (a.nextStep < a.build->steps_.size()) a.build->steps_[a.nextStep++]();
  }
  --buildDepth_;
  createTag_ = outerTag;
  // Park the staged scene's pending lifecycle until it is activated.
  a.stagedDeferred.insert(a.stagedDeferred.end(), deferred_.begin(), deferred_.end());
  a.stagedObjects.insert(a.stagedObjects.end(), deferredObjects_.begin(), deferredObjects_.end());
  deferred_.swap(outerDeferred);
  deferredObjects_.swap(outerObjects);

  // The builder call counts as one part and the final switch as another. With 3 steps the divisor
  // is 5: progress reads 0.2 after the builder, then 0.4 and 0.6, and the frame of the last step
  // goes on to 1.
  const std::size_t total = a.build->steps_.size() + 1;
  const std::size_t done = a.nextStep + 1;
  a.op->progress = static_cast<float>(done) / static_cast<float>(total + 1);
  if (a.nextStep >= a.build->steps_.size()) {
    // Everything built: the new scene replaces the old one.
    std::unique_ptr<AsyncLoad> finished = std::move(async_);
    unloadScene(activeTag_);
    activeTag_ = finished->tag;
    createTag_ = activeTag_;
    activeScene_ = finished->index;
    ++buildDepth_;
    deferredObjects_.insert(deferredObjects_.end(), finished->stagedObjects.begin(),
                            finished->stagedObjects.end());
    deferred_.insert(deferred_.end(), finished->stagedDeferred.begin(),
                     finished->stagedDeferred.end());
    // The staged objects come alive only now, after the old scene is gone and the tags point to
    // the new one.
    if (--buildDepth_ == 0) flushDeferred();
    finished->op->progress = 1.f;
    finished->op->isDone = true;
  }
}

// ---------------------------------------------------------------- the frame

void Engine::post(std::function<void()> task) {
  // The lock lets other threads hand work to the frame; the task itself runs inside step().
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(task));
}

void Engine::runPosted() {
  {
    std::lock_guard lock(postMutex_);
    if (posted_.empty()) return;
    // Swapped under the lock but run without it, so a task may itself call post() without
    // blocking; what it posts runs in the next frame.
    postedRunning_.swap(posted_);
  }
  for (auto& task : postedRunning_) task();
  postedRunning_.clear();
}

void Engine::runStarts() {
  if (startQueue_.empty()) return;
  // Behaviours queued by these starts wait for the next frame.
  const std::size_t count = startQueue_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = startQueue_[i];
    if (!b || b->started_) continue;
    // Stays in the queue, and its start comes once it is runnable again.
    if (!b->runnable_) continue;
    b->started_ = true;
    b->startQueued_ = false;
    startQueue_[i] = nullptr;
    // Listed before start() runs, so a start that disables its own behaviour takes it out again
    // properly. The update pass follows later in the same step, so the first update comes in the
    // frame of the start.
    setTicking(*b, true);
    b->start();
  }
  // Keep the ones still waiting (disabled or inactive) and those queued during the starts.
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                   [](Behaviour* b) { return b == nullptr || b->started_; }),
                    startQueue_.end());
}

void Engine::runDestroys() {
  if (destroys_.empty()) return;
  std::vector<PendingDestroy> due;
  due.swap(dueScratch_);  // keeps its room from frame to frame; see destroyNow
  due.clear();
  for (std::size_t i = 0; i < destroys_.size();) {
    if (destroys_[i].due <= time_ + kTimeSlack) {
      due.push_back(destroys_[i]);
      // The last entry takes the gap, so i stays put to examine it. With A due, B not and C due, A
      // is taken, C moves to the front and is taken too, and B remains. Collecting first also
      // means that destroys requested by onDestroy wait for the next frame.
      destroys_[i] = destroys_.back();
      destroys_.pop_back();
    } else {
      ++i;
    }
  }
  for (const PendingDestroy& d : due) {
    // The object may have gone with its parent, or through a duplicate entry, earlier in this
    // loop.
    if (!d.ref.alive()) continue;
    Object* o = d.ref.rawObject();
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      destroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      destroyNow(*c);
    }
  }
  due.clear();
  if (due.capacity() > dueScratch_.capacity()) dueScratch_.swap(due);
}

void Engine::step(float realDeltaSeconds) {
  // A negative step would turn the clocks back, so it counts as no time at all.
  if (realDeltaSeconds < 0.f) realDeltaSeconds = 0.f;
  ++frame_;
  unscaledDeltaTime_ = realDeltaSeconds;
  // Game time is scaled, real time is not: 0.02 real seconds at a scale of 0.5 advance time_ by
  // 0.01 and unscaledTime_ by 0.02.
  deltaTime_ = realDeltaSeconds * timeScale_;
  unscaledTime_ += realDeltaSeconds;
  time_ += deltaTime_;

  input_.enterFrame();
  input_.beginFrame();
  runPosted();
  // The scene changes before starts and updates, so a new scene's behaviours start and update in
  // the frame they appear. Destroys come last, so what was doomed during the frame stays usable
  // through lateUpdate.
  applySceneSwitch();
  runStarts();
  runList<kUpdateList>();
  runInvokes();
  runRoutines();
  runList<kLateList>();
  input_.endFrame();
  runDestroys();
  input_.leaveFrame();
}

}  // namespace cp
