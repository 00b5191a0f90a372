// The engine a game runs in: it owns every game object, runs the frame loop
// with its fixed steps, routines and deferred destruction, loads scenes, and
// holds the platform systems (physics, audio, input ...).
//
// One frame, Frame(dt):
//   pending Start calls -> fixed steps (FixedUpdate, then each system's
//   FixedStep: physics and trigger events) -> Update -> routines -> LateUpdate
//   -> systems' LateFrame -> OnGUI passes -> due and queued destruction ->
//   scene loading.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"

namespace vex {

class Engine;

// The typed way one game component reaches another: the active object with
// this name, then its component of type T; nullptr when either is missing, so
// the caller ends its operation at that step:
//   if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->doAutoSave();
template <class T>
T* FindComponent(const Engine& engine, const std::string& objectName);

// A platform service with a place in the frame loop. Systems are created on
// first use through Engine::system<T>() and live as long as the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Lower runs first.
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void LateFrame() {}
    virtual void EndFrame() {}
    // The previous scene's objects are gone (after a scene change).
    virtual void SceneChanged() {}
    // Drop caches of assets nothing uses.
    virtual void ReleaseUnused() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the latest one constructed and not destroyed).
    static Engine* Current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }

    /* OBJECTS */
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    // First active object with this name in creation order; "a/b" is a path from a root.
    GameObject* Find(const std::string& name) const;
    // Active objects with this tag, in creation order.
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* FindWithTag(const std::string& tag) const;
    // Any object with this name, active or not.
    GameObject* FindAny(const std::string& name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<Transform*>& roots() const { return roots_; }

    // Copies an object with its children and registered fields (references
    // inside the copied tree point to the copies); the root is named
    // original name + "(Clone)".
    GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame (or after `delaySeconds` of game time).
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    // At once; for tools and tests.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    /* LOADERS */
    // An object outside the live world: not findable and without lifecycle
    // until ActivateBuilt. Loaders fill these, then activate or discard them.
    GameObject* CreateDetached(const std::string& name, Transform* parent = nullptr);
    // Brings detached roots (with their subtrees) into the world, in order:
    // indexed, registered, then Awake / OnEnable for active ones.
    void ActivateBuilt(const std::vector<GameObject*>& roots);
    // Unloads every object not marked to survive (scene change).
    void UnloadSceneObjects();
    void forEachSystemReleaseUnused();

    /* FRAME LOOP */
    void Frame(float unscaledDelta = 1.0f / 60.0f);
    void RunFrames(int frames, float unscaledDelta = 1.0f / 60.0f);
    // Runs frames until `seconds` of scaled game time have passed.
    void RunSeconds(double seconds, float unscaledDelta = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }
    // OnGUI passes per frame (the engine's layout and repaint passes).
    void setGuiPasses(int passes) { guiPasses_ = passes; }

    /* SYSTEMS */
    template <class T>
    T& system();
    template <class T>
    T* findSystem() const;

    // Whole-scene searches so far (FindObjectOfType, FindObjectsOfType): a
    // step that runs none keeps this unchanged (tests read it across steps).
    uint64_t sceneSearchCount() const { return sceneSearches_; }

    // The game asked to quit (the programs end their loop).
    void quitRequested(bool q) { quit_ = q; }
    bool quitRequested() const { return quit_; }
    // What ending the program now would lose, asked when the player closes the window. The game
    // registers one check (its save store): it saves what it can and answers the question to put
    // to the player first, or "" when nothing would be lost. Without a check nothing is lost.
    using QuitCheck = std::function<std::string()>;
    void setQuitCheck(const void* owner, QuitCheck check) {
        quitCheckOwner_ = owner;
        quitCheck_ = std::move(check);
    }
    // Only the owner's own check goes (a store of the next scene may have set its own already).
    void clearQuitCheck(const void* owner) {
        if (owner != quitCheckOwner_) return;
        quitCheckOwner_ = nullptr;
        quitCheck_ = nullptr;
    }
    std::string quitQuestion() const { return quitCheck_ ? quitCheck_() : std::string(); }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        std::weak_ptr<bool> ownerLife;
    };
    struct DelayedDestroy {
        double at;
        RefBase target;
        bool isObject;
    };

    void registerObject(GameObject* o);
    void indexName(GameObject* o);
    void unindexName(GameObject* o);
    void indexTag(GameObject* o);
    void unindexTag(GameObject* o);
    void registerComponent(Component* c);
    void finishBuilt(GameObject& o);  // a built tree joins the indexes and the component list
    void activateTree(GameObject& o);
    void deactivateTree(GameObject& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void startRoutine(Component& owner, Routine::Handle h);
    void stopRoutines(Component& owner);
    bool stepRoutine(RoutineEntry& e);
    void runRoutines();
    void runPendingStarts();
    void processDestroys();
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void compactObjects();
    // Systems by a number per system type, so finding one is an index, not a map search.
    static size_t NextSystemSlot();
    template <class T>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    void addSystem(size_t slot, std::type_index key, std::unique_ptr<EngineSystem> s);
    void forSystems(const std::function<void(EngineSystem&)>& f);

    Time time_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Transform*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> pendingStart_;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
    std::vector<EngineSystem*> bySlot_;
    mutable uint64_t sceneSearches_ = 0;
    size_t freeCount_ = 0;
    double fixedAccumulator_ = 0.0;
    int guiPasses_ = 2;
    bool inFrame_ = false;
    bool quit_ = false;
    const void* quitCheckOwner_ = nullptr;
    QuitCheck quitCheck_;
    bool tearingDown_ = false;
    Engine* previous_ = nullptr;
};

template <class T>
T& Engine::system() {
    if (T* s = findSystem<T>()) return *s;
    auto made = std::make_unique<T>(*this);
    T* raw = made.get();
    addSystem(SystemSlot<T>(), std::type_index(typeid(T)), std::move(made));
    return *raw;
}

template <class T>
T* Engine::findSystem() const {
    const size_t slot = SystemSlot<T>();
    return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    ++sceneSearches_;
    for (auto& o : objects_) {
        if (o->freed_ || o->building_ || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ++sceneSearches_;
    for (auto& o : objects_) {
        if (o->freed_ || o->building_ || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* FindComponent(const Engine& engine, const std::string& objectName) {
    GameObject* object = engine.Find(objectName);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace vex
