/*
 * Owns the game objects, routines and systems, and advances them frame by frame. Objects built
 * detached stay out of the lookups until ActivateBuilt registers the whole batch and then runs its
 * callbacks. Inside a frame, destroy requests wait in queues until processDestroys near the end;
 * outside one they run at once. Destroying an object first marks it and unlinks it, and
 * compactObjects frees it later, after the component lists have dropped their pointers to it.
 * Callbacks can add to most of these lists, so loops that call them walk a copy or use an index.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Tape.h"

namespace vex {
namespace {
Engine* g_current = nullptr;

void eraseFrom(std::vector<GameObject*>& v, GameObject* o) { v.erase(std::remove(v.begin(), v.end(), o), v.end()); }

// Keeps a name or tag bucket in creation order.
void insertOrdered(std::vector<GameObject*>& v, GameObject* o) {
    // Objects mostly join in creation order: at the end.
    if (v.empty() || v.back()->instanceId() < o->instanceId()) {
        v.push_back(o);
        return;
    }
    // An object older than the last one goes to its place by id: into 3 and 9, id 5 goes between
    // them. The lookups rely on this order to return the oldest match first.
    auto it = std::lower_bound(v.begin(), v.end(), o,
                               [](GameObject* a, GameObject* b) { return a->instanceId() < b->instanceId(); });
    v.insert(it, o);
}
}  // namespace

Engine::Engine() : scenes_(std::make_unique<SceneManager>(*this)) {
    // Engines nest: the newest is current, and its destructor hands the role back to the one
    // before.
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    tearingDown_ = true;
    // Suspended routines go first, since destroying one runs the destructors of its locals, which
    // may still refer to objects.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Tear down objects first (their components may talk to systems), then systems.
    for (auto& o : objects_)
        for (auto& c : o->components_) c->destroyed_ = true;
    // Every component is already marked destroyed by now, so whatever looks at another one during
    // the teardown can tell.
    objects_.clear();
    systemOrder_.clear();
    // One at a time: a system going away is no longer found, the others still are.
    while (!systems_.empty()) {
        auto it = systems_.begin();
        // The slot is cleared before the system is erased, so a lookup by slot made from its
        // destructor does not return it.
        std::replace(bySlot_.begin(), bySlot_.end(), it->second.get(), static_cast<EngineSystem*>(nullptr));
        systems_.erase(it);
    }
    if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

/* [SECTION] objects */

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
    auto made = std::make_unique<GameObject>(*this, name);
    // The pointer stays good after the move, because the list owns objects on the heap and its
    // growth moves only the owning pointers.
    GameObject* o = made.get();
    objects_.push_back(std::move(made));
    registerObject(o);
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    } else {
        roots_.push_back(&o->transform_);
    }
    return o;
}

void Engine::registerObject(GameObject* o) {
    indexName(o);
    indexTag(o);
}

void Engine::indexName(GameObject* o) { insertOrdered(byName_[o->name_], o); }
// Finds the bucket by the object's current name, so it must run before the name changes. An
// emptied bucket stays in the map, which is why FindAny checks for one.
void Engine::unindexName(GameObject* o) {
    auto it = byName_.find(o->name_);
    if (it != byName_.end()) eraseFrom(it->second, o);
}
void Engine::indexTag(GameObject* o) { insertOrdered(byTag_[o->tag_], o); }
void Engine::unindexTag(GameObject* o) {
    auto it = byTag_.find(o->tag_);
    if (it != byTag_.end()) eraseFrom(it->second, o);
}

// For "Root/Arm/Hand" it tries each root named "Root" and looks for "Arm/Hand" below it, until a
// match is active. A name with no slash, or with its first slash at the start, is looked up whole.
GameObject* Engine::Find(const std::string& name) const {
    if (const size_t slash = name.find('/'); slash != std::string::npos && slash > 0) {
        const std::string rootName = name.substr(0, slash);
        for (Transform* r : roots_) {
            if (r->gameObject().name() != rootName) continue;
            if (Transform* t = r->Find(name.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
        }
        return nullptr;
    }
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// Unlike Find it also returns inactive objects, and it does not split paths: the result is the
// oldest object with exactly this name.
GameObject* Engine::FindAny(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

// The result is a copy, so the caller may rename, retag or deactivate objects while walking it.
std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::Instantiate(GameObject& original, Transform* parent) {
    return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

GameObject* Engine::Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    // Copy the tree detached, remap references that point inside it, then activate.
    std::unordered_map<const Object*, Object*> remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    // Copies one object and then its children. The copies are detached, so state can be written
    // straight into their members without running callbacks or touching the indexes.
    std::function<GameObject*(GameObject&, Transform*)> copyTree = [&](GameObject& src, Transform* p) {
        GameObject* dst = CreateDetached(src.name(), p);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.localPosition_ = src.transform_.localPosition_;
        dst->transform_.localRotation_ = src.transform_.localRotation_;
        dst->transform_.localScale_ = src.transform_.localScale_;
        remap[&src] = dst;
        for (auto& c : src.components_) {
            // A component without a registered type cannot be made or copied by field, so the
            // clone goes without it.
            if (c->destroyed_ || !c->type()) continue;
            Component* cc = dst->attach(c->type()->make(), c->type(), c->callbacks_, &c->type()->componentClass());
            cc->enabled_ = c->enabled_;
            remap[c.get()] = cc;
            pairs.emplace_back(c.get(), cc);
        }
        for (Transform* child : src.transform_.children_) copyTree(child->gameObject(), &dst->transform_);
        return dst;
    };
    GameObject* root = copyTree(original, nullptr);
    // Written directly because the clone is not indexed yet; ActivateBuilt files it under this
    // final name.
    root->name_ = original.name() + "(Clone)";
    // A reference to something inside the copied tree becomes its copy, while one to an outside
    // object keeps pointing at that object.
    const Remap lookup = [&](const Object* o) -> Object* {
        auto it = remap.find(o);
        return it == remap.end() ? const_cast<Object*>(o) : it->second;
    };
    // Fields are copied only once the whole tree exists, since a component may refer to one that
    // comes later in the tree.
    for (auto& [src, dst] : pairs) src->type()->copyFields(*src, *dst, lookup);
    root->transform_.localPosition_ = position;
    root->transform_.localRotation_ = rotation;
    if (parent) {
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
        GameObject::ActivationChanged();
        // The pose is given in world space. Without a parent the local values set above are the
        // same thing; under a parent they have to be worked out again.
        root->transform_.setPosition(position);
        root->transform_.setRotation(rotation);
    }
    ActivateBuilt({root});
    return root;
}

// Makes an object that is owned by the engine but has no index entry and, without a parent, no
// place among the roots. It must go through ActivateBuilt to become part of the scene.
GameObject* Engine::CreateDetached(const std::string& name, Transform* parent) {
    auto made = std::make_unique<GameObject>(*this, name);
    GameObject* o = made.get();
    o->building_ = true;
    objects_.push_back(std::move(made));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    }
    return o;
}

void Engine::finishBuilt(GameObject& o) {
    o.building_ = false;
    indexName(&o);
    indexTag(&o);
    for (auto& c : o.components_) registerComponent(c.get());
    for (Transform* child : o.transform_.children_) finishBuilt(child->gameObject());
}

// Every root is registered before the first one is activated, so an Awake can find any object of
// the batch, whatever their order.
void Engine::ActivateBuilt(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) {
        finishBuilt(*r);
        // A root with a parent is already in that parent's list of children.
        if (!r->transform_.parent_) roots_.push_back(&r->transform_);
    }
    // Held as references because a callback of one root may destroy another that is still waiting
    // its turn.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && o->activeInHierarchy()) activateTree(*o);
}

void Engine::UnloadSceneObjects() {
    // Collected first, since destroyNow removes entries from the root list. Only the root's keep
    // flag counts, and it covers everything below it.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* r : roots_)
        if (!r->gameObject().keep_) doomed.emplace_back(&r->gameObject());
    for (auto& d : doomed)
        if (GameObject* o = d.get(); o && !o->freed_) destroyNow(*o);
    compactObjects();
    // Delayed destroys of objects that are gone are dropped by their dead refs.
    forSystems([](EngineSystem& s) { s.SceneChanged(); });
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->alive()) return;
    if (delaySeconds > 0.0f) {
        // The delay runs on game time, so it follows the time scale: asked for at 10 with a delay
        // of 2.5, it falls due at 12.5. The reference does not keep the object alive.
        delayed_.push_back({time_.time + delaySeconds, RefBase(object), true});
        return;
    }
    if (object->destroyQueued_) return;
    // Keeps an object from being queued twice when several callbacks destroy it in the same frame.
    object->destroyQueued_ = true;
    destroyObjects_.push_back(object);
    if (!inFrame_) processDestroys();
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component || !component->alive()) return;
    if (delaySeconds > 0.0f) {
        delayed_.push_back({time_.time + delaySeconds, RefBase(component), false});
        return;
    }
    if (component->destroyQueued_) return;
    component->destroyQueued_ = true;
    destroyComponents_.push_back(component);
    if (!inFrame_) processDestroys();
}

void Engine::DestroyImmediate(GameObject* object) {
    if (object && object->alive() && !object->freed_) destroyNow(*object);
    // Inside a frame the memory is kept until processDestroys, because the dispatch loops still
    // walk the component list by index.
    if (!inFrame_) compactObjects();
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Unloading looks at roots only, so the mark goes on the topmost parent and keeps the whole
    // tree.
    Transform* t = &object->transform();
    while (t->parent()) t = t->parent();
    t->gameObject().keep_ = true;
}

/* [SECTION] lifecycle */

void Engine::registerComponent(Component* c) { components_.push_back(c); }

void Engine::activateTree(GameObject& o) {
    if (!o.activeSelf_ || o.building_) return;
    // Copy the list: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    Ref<GameObject> self(&o);
    for (Component* c : comps) {
        // The reference is tested before the object is touched: a callback may have destroyed or
        // deactivated it, and the rest of its tree must then stay asleep.
        if (!self || !o.activeInHierarchy()) return;
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have disabled the component, or already enabled it through setEnabled, so the
        // flags are read afresh; the live flag prevents a second OnEnable.
        if (c->enabled_ && !c->live_ && !c->destroyed_ && o.activeInHierarchy()) enableComponent(*c);
    }
    const auto children = o.transform_.children_;
    for (Transform* t : children) {
        if (!self || !o.activeInHierarchy()) return;
        activateTree(t->gameObject());
    }
}

// Components lose their live state but keep their enabled flag, so activating the object again
// brings back the same ones. Routines are destroyed, not paused.
void Engine::deactivateTree(GameObject& o) {
    for (auto& c : o.components_) {
        if (c->live_) disableComponent(*c);
        stopRoutines(*c);
    }
    const auto children = o.transform_.children_;
    // A child that is switched off itself was already inactive, so its callbacks are not due
    // again.
    for (Transform* t : children)
        if (t->gameObject().activeSelf_) deactivateTree(t->gameObject());
}

void Engine::enableComponent(Component& c) {
    // Set before the callback, so that an OnEnable which disables its own component gets a
    // matching OnDisable.
    c.live_ = true;
    if (!c.started_) pendingStart_.push_back(&c);
    c.OnEnable();
}

void Engine::disableComponent(Component& c) {
    c.live_ = false;
    c.OnDisable();
}

// Walks by index because a Start may enable further components, which then start in this same
// pass. One that is not live is dropped from the list; enableComponent queues it again later, as
// it has still not started.
void Engine::runPendingStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->destroyed_ || c->started_ || !c->live_) continue;
        c->started_ = true;
        c->Start();
    }
    // Keep those that were not live yet (disabled before their first frame).
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->destroyed_ || c->started_ || !c->live_; }),
                        pendingStart_.end());
}

/* [SECTION] routines */

void Engine::startRoutine(Component& owner, Routine::Handle h) {
    // The clock is set before the resume, so a routine's first run sees this engine's current
    // time.
    RoutineClock::gameTime = time_.time;
    RoutineClock::realTime = time_.unscaledTime;
    RoutineClock::frame = time_.frameCount;
    RoutineEntry entry{h, &owner, owner.lifeToken()};
    h.resume();
    // A routine that ends without waiting never enters the list, and its frame is freed here.
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back(entry);
}

// Only empties the entries. Erasing them would shift the indexes runRoutines may be using, so it
// removes them after its own pass.
void Engine::stopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

// Resumes the innermost waiting routine of a chain when its wait is over.
// Returns false when the whole chain has finished.
bool Engine::stepRoutine(RoutineEntry& e) {
    while (true) {
        Routine::Handle leaf = e.handle;
        Routine::Handle parent{};
        // A routine that waits for another one holds it as its child; only the last in the chain
        // can be resumed.
        while (leaf.promise().child) {
            parent = leaf;
            leaf = leaf.promise().child;
        }
        auto& p = leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case Routine::Wait::None:
                ready = true;
                break;
            case Routine::Wait::Frame:
                ready = time_.frameCount > p.frame;
                break;
            case Routine::Wait::GameTime:
                // At least one frame must pass, so even a wait of zero seconds resumes on a later
                // frame. The small margin absorbs rounding in the summed time.
                ready = time_.frameCount > p.frame && time_.time >= p.until - 1e-9;
                break;
            case Routine::Wait::RealTime:
                ready = time_.frameCount > p.frame && time_.unscaledTime >= p.until - 1e-9;
                break;
            case Routine::Wait::Until:
                // No frame has to pass here: a condition that already holds lets the routine go on
                // at the next step. An empty predicate is never ready.
                ready = p.predicate && p.predicate();
                break;
        }
        if (!ready) return true;
        // Cleared before the resume, because the routine sets its next wait while it runs and
        // clearing afterwards would wipe it out.
        p.wait = Routine::Wait::None;
        p.predicate = nullptr;
        leaf.resume();
        if (!leaf.done()) return true;
        // The outermost routine has finished; the caller destroys its handle.
        if (!parent) return false;
        // The child finished: drop it and let the parent continue this frame.
        leaf.destroy();
        // With the link gone, the next turn of the loop finds the parent as the innermost routine,
        // and its cleared wait makes it ready at once.
        parent.promise().child = {};
        parent.promise().wait = Routine::Wait::None;
    }
}

void Engine::runRoutines() {
    RoutineClock::gameTime = time_.time;
    RoutineClock::realTime = time_.unscaledTime;
    RoutineClock::frame = time_.frameCount;
    // Taken before the loop, so a routine started during the pass is first stepped next frame; it
    // has already run up to its first wait.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        auto life = e.ownerLife.lock();
        if (!life || !*life || e.owner->destroyed_ || !e.owner->gameObject().activeInHierarchy()) {
            // Normally stopped on deactivation already; this is the safety net.
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        Routine::Handle h = e.handle;
        if (!stepRoutine(routines_[i])) {
            // The entry may have been stopped from inside the routine.
            if (routines_[i].handle == h) {
                h.destroy();
                routines_[i].handle = {};
            }
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

/* [SECTION] destruction */

void Engine::processDestroys() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // An entry that has fallen due goes through Destroy again without a delay, which checks
        // for duplicates; inside a frame the loop below then handles it in this same call. A
        // target that is already gone is dropped.
        if (it->at <= time_.time + 1e-9) {
            Object* o = it->target.object();
            const bool isObject = it->isObject;
            it = delayed_.erase(it);
            if (!o) continue;
            if (isObject)
                Destroy(static_cast<GameObject*>(o));
            else
                Destroy(static_cast<Component*>(o));
        } else {
            ++it;
        }
    }
    // Destroying may queue more (OnDestroy handlers); loop until settled.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is moved out first, so requests made by the handlers land in a fresh list and
        // are handled on the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps)
            if (c->alive() && !c->destroyed_) destroyComponentNow(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        // A queued object may be the child of another queued one and go with it, so each is looked
        // up through a reference.
        std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs)
            if (GameObject* o = r.get(); o && !o->freed_) destroyNow(*o);
    }
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->destroyed_; }),
        components_.end());
    pendingStart_.erase(
        std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
        pendingStart_.end());
    compactObjects();
}

void Engine::destroyComponentNow(Component& c) {
    stopRoutines(c);
    if (c.live_) disableComponent(c);
    // A component that never woke gets no OnDestroy either.
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    auto& list = c.owner_->components_;
    // The engine's lists hold plain pointers, so the component leaves them before the erase from
    // its owner's list frees it.
    components_.erase(std::remove(components_.begin(), components_.end(), &c), components_.end());
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
}

void Engine::destroyNow(GameObject& o) {
    // Children first, so a parent's OnDestroy still sees a consistent world.
    const auto children = o.transform_.children_;
    for (Transform* t : children) destroyNow(t->gameObject());
    // All components are disabled before any OnDestroy runs, so no handler meets a sibling on this
    // object that is still live.
    for (auto& c : o.components_) {
        stopRoutines(*c);
        if (c->live_) disableComponent(*c);
    }
    for (auto& c : o.components_) {
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
        c->markDead();
    }
    if (o.transform_.parent_) {
        auto& sib = o.transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o.transform_), sib.end());
        o.transform_.parent_ = nullptr;
        GameObject::ActivationChanged();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o.transform_), roots_.end());
    }
    // An object still being built has no index entries to remove.
    if (!o.building_) {
        unindexName(&o);
        unindexTag(&o);
    }
    // Freed in one pass by compactObjects(), so unloading a big scene stays linear.
    o.freed_ = true;
    // From here references to the object read as empty, although its memory lasts until the list
    // is compacted.
    o.markDead();
    freeCount_++;
}

void Engine::compactObjects() {
    if (freeCount_ == 0) return;
    // Component lists first: they point into the objects about to be freed.
    auto dead = [](Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return p->freed_; }), objects_.end());
    freeCount_ = 0;
}

/* [SECTION] frame loop */

void Engine::Frame(float unscaledDelta) {
    // A replay feeds the recorded inputs here and sets the recorded frame time.
    unscaledDelta = Tape::FrameStart(unscaledDelta);
    inFrame_ = true;
    time_.unscaledDeltaTime = unscaledDelta;
    // A long frame is cut before scaling, while the unscaled clocks take it whole. With a maximum
    // of 0.1 and a time scale of 2, a frame of 0.5 seconds adds 0.2 to game time and 0.5 to
    // unscaled time.
    const float clamped = std::min(unscaledDelta, time_.maximumDeltaTime);
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    time_.realtimeSinceStartup += unscaledDelta;
    ++time_.frameCount;

    forSystems([](EngineSystem& s) { s.BeginFrame(); });
    runPendingStarts();

    // Fixed steps run on scaled time: at time scale 6 six times as many.
    fixedAccumulator_ += time_.deltaTime;
    // Kept aside because deltaTime holds the fixed step during the loop and has to be put back for
    // Update.
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    // Limits the catching up in one frame: with a maximum delta of 0.25, a time scale of 2 and a
    // fixed step of 0.0625, at most 9 steps run.
    const int maxSteps = std::max(
        1, static_cast<int>(time_.maximumDeltaTime * std::max(1.0f, time_.timeScale) / time_.fixedDeltaTime) + 1);
    // What is left carries over: a delta of 0.05 with steps of 0.02 runs two and leaves 0.01 for
    // the next frame.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        const size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c->live_ && c->started_ && !c->destroyed_ && (c->callbacks_ & Component::kFixedUpdate))
                c->FixedUpdate();
        }
        const float dt = time_.fixedDeltaTime;
        forSystems([dt](EngineSystem& s) { s.FixedStep(dt); });
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    // At the limit the backlog is cut to one step at most, so slow frames do not pile up more and
    // more work.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(time_.fixedDeltaTime));

    auto dispatch = [this](unsigned bit, void (Component::*fn)()) {
        // The count is taken first, so components added by a callback wait for a later pass. The
        // list may grow meanwhile, hence the index.
        const size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c->live_ && c->started_ && !c->destroyed_ && (c->callbacks_ & bit)) (c->*fn)();
        }
    };
    dispatch(Component::kUpdate, &Component::Update);
    // Routines run between Update and LateUpdate, so LateUpdate sees what both of them changed.
    runRoutines();
    dispatch(Component::kLateUpdate, &Component::LateUpdate);
    forSystems([](EngineSystem& s) { s.LateFrame(); });
    for (int pass = 0; pass < guiPasses_; ++pass) dispatch(Component::kOnGUI, &Component::OnGUI);

    processDestroys();
    scenes_->process();
    forSystems([](EngineSystem& s) { s.EndFrame(); });
    // Cleared only after EndFrame, so a Destroy called by a system there is queued and not run in
    // the middle of the loop over systems.
    inFrame_ = false;
    Tape::FrameEnd();
}

void Engine::RunFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames && !quit_; ++i) Frame(unscaledDelta);
}

// Counts game time: at a time scale of 2, one second takes 10 frames of 0.05, if the maximum delta
// allows them. The small margin saves an extra frame caused by rounding. At a time scale of zero
// only quitting ends the loop.
void Engine::RunSeconds(double seconds, float unscaledDelta) {
    const double end = time_.time + seconds - 1e-9;
    while (time_.time < end && !quit_) Frame(unscaledDelta);
}

/* [SECTION] systems */

void Engine::forEachSystemReleaseUnused() {
    forSystems([](EngineSystem& s) { s.ReleaseUnused(); });
}

// Numbers are shared by all engines in the process, so one engine's slot table can have gaps,
// which hold null.
size_t Engine::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::addSystem(size_t slot, std::type_index key, std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    systems_[key] = std::move(s);
    if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = raw;
    systemOrder_.push_back(raw);
    // The sort is stable, so systems with equal order run in the order they were added.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::forSystems(const std::function<void(EngineSystem&)>& f) {
    const auto order = systemOrder_;  // a system may create another
    for (EngineSystem* s : order) f(*s);
}

}  // namespace vex
