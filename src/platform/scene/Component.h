// Base class of every behaviour attached to a game object, with the engine's
// lifecycle callbacks. The engine calls, per component:
//   Awake (once, when its object first becomes active) -> OnEnable (each time
//   it becomes enabled and active) -> Start (once, before its first frame) ->
//   FixedUpdate (each fixed step) -> Update -> [routines] -> LateUpdate ->
//   OnGUI (possibly several passes a frame) -> OnDisable -> OnDestroy.
// Only callbacks a class overrides are dispatched (see CallbackMaskOf).
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/ComponentClass.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class GameObject;
class Transform;
class Engine;
class Collider;
class TypeInfo;
struct Time;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const Time& time() const;
    const TypeInfo* type() const { return type_; }
    // The record of its concrete class (set when it is attached to an object).
    const ComponentClass* componentClass() const { return class_; }
    // Registered type name ("SaveGame", "Text" ...), or "Component" for unregistered types.
    const std::string& typeName() const;

    /* ENABLED STATE */
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    /* LIFECYCLE (override what the behaviour needs) */
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts, delivered to components on both objects.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /* ROUTINES */
    // Runs the routine now up to its first wait; it then resumes once per
    // frame after Update until it finishes, its object is destroyed or
    // deactivated, or StopAllCoroutines is called.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    /* CONVENIENCE LOOKUPS (as the game's components use them) */
    GameObject* Find(const std::string& name) const;  // active objects only
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    void Destroy(GameObject* object, float delaySeconds = 0.0f) const;
    void Destroy(Component* component, float delaySeconds = 0.0f) const;

    // Bits of the callbacks the concrete class overrides.
    enum Callback : unsigned {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kOnGUI = 8,
    };
    unsigned callbackMask() const { return callbacks_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const ComponentClass* class_ = nullptr;
    unsigned callbacks_ = ~0u;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool destroyQueued_ = false;
    bool destroyed_ = false;
};

// Which per-frame callbacks T overrides, found at compile time: &T::Update has
// the type `void (Component::*)()` exactly when T inherits it unchanged.
template <class T>
constexpr unsigned CallbackMaskOf() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= Component::kOnGUI;
    return m;
}

// The component as a T, or nullptr: what dynamic_cast<T*> gives, answered by
// the component's class record (the exact class at once, a base class from the
// record's kept answer).
template <class T>
T* ComponentAs(Component* c) {
    // T is a component class or an interface a component may implement (a cross cast).
    static_assert(std::is_polymorphic_v<T>);
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const ComponentClass* k = c->componentClass();
        if (!k) return dynamic_cast<Plain*>(c);
        if constexpr (std::is_base_of_v<Component, Plain>)
            if (&k->type() == &typeid(Plain)) return static_cast<Plain*>(c);
        return static_cast<Plain*>(
            k->as(c, LookupIndex<Plain>(), [](Component* x) -> void* { return dynamic_cast<Plain*>(x); }));
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace vex

#include "platform/scene/GameObject.h"

namespace vex {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace vex
