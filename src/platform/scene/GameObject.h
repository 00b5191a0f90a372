// A named object in the scene: tag, layer, active flag, one Transform and an
// ordered list of components. Objects are owned by the Engine; code holds
// plain pointers within a frame and Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ComponentClass.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace vex {

class Component;
class Engine;
class TypeInfo;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& tag);
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // A new layer counts as a change of the transform (see Transform::stamp()).
    void setLayer(int layer) {
        layer_ = layer;
        transform_.touch();
    }

    /* ACTIVE STATE */
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return !building_ && activeChain(); }
    void SetActive(bool value);
    // Destroy has been asked for (the object lives until the end of the frame).
    bool destroyQueued() const { return destroyQueued_; }
    // Kept when the next scene loads.
    bool keptAcrossLoads() const;

    /* COMPONENTS */
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const std::string& typeName) const;  // by registered type name, base types included
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Depth-first walk, parents before children, children in order.
    template <class F>
    void ForEachDescendant(F&& visit, bool includeInactive = true, bool includeSelf = true);
    // Objects visited by every such walk so far on this thread (tests read it
    // across a step to see how many objects the step walked).
    static uint64_t subtreeVisitCount() { return subtreeVisits_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    Component* attach(std::unique_ptr<Component> c, const TypeInfo* type, unsigned callbacks,
                      const ComponentClass* cls = nullptr);
    void hierarchyActiveChanged(bool wasActive);
    // This object and every ancestor active (whether loaders still build them or not),
    // kept until the next activation change or reparenting anywhere.
    bool activeChain() const {
        if (activeEpoch_ == activationEpoch_) return activeCached_;
        return refreshActiveChain();
    }
    bool refreshActiveChain() const;
    // An object's own flag or a parent changed: every kept answer is asked again.
    static void ActivationChanged() { ++activationEpoch_; }
    inline static uint64_t activationEpoch_ = 1;
    inline static thread_local uint64_t subtreeVisits_ = 0;  // a plain count: walks run in hot paths
    mutable uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    void detachRoot();
    void attachRoot();
    const std::vector<Transform*>& rootSiblings() const;

    Engine& engine_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    bool keep_ = false;      // DontDestroyOnLoad on this root
    bool building_ = false;  // filled by a loader; lifecycle starts at activation
    bool freed_ = false;     // destroyed; memory released at the next compaction
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vex

#include "platform/scene/Component.h"

namespace vex {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), nullptr, CallbackMaskOf<T>(), &ComponentClass::For<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class F>
void GameObject::ForEachDescendant(F&& visit, bool includeInactive, bool includeSelf) {
    if (!includeInactive && !activeInHierarchy()) return;
    ++subtreeVisits_;
    if (includeSelf) visit(*this);
    const auto children = transform_.children();  // copy: visitors may reparent
    for (Transform* c : children) c->gameObject().ForEachDescendant(visit, includeInactive, true);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<GameObject*>(this)->ForEachDescendant(
        [&](GameObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->ForEachDescendant(
        [&](GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace vex
