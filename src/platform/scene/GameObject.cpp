/*
 * Keeps an object's name, tag, active flag and components in step with the engine's indexes and
 * lifecycle. Each change is made on the object first or between two index updates, and the engine
 * then reacts to it. While building_ is set, changes stay on the object alone.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() { markDead(); }

void GameObject::setName(const std::string& name) {
    if (name == name_) return;
    // unindexName gets only the object, so it runs while name_ still holds the old key.
    if (!building_) engine_.unindexName(this);
    name_ = name;
    if (!building_) engine_.indexName(this);
}

void GameObject::setTag(const std::string& tag) {
    if (tag == tag_) return;
    if (!building_) engine_.unindexTag(this);
    tag_ = tag;
    if (!building_) engine_.indexTag(this);
}

bool GameObject::refreshActiveChain() const {
    const Transform* p = transform_.parent();
    // Asks the parent through activeChain(), so ancestors refresh their own kept answers too; an
    // object whose own flag is off never asks.
    activeCached_ = activeSelf_ && (!p || p->gameObject().activeChain());
    activeEpoch_ = activationEpoch_;
    return activeCached_;
}

bool GameObject::keptAcrossLoads() const {
    // Only the topmost object's flag counts; keep_ on a child has no effect here.
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().keep_;
}

void GameObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    // Read before the flag changes. ActivationChanged() must then come before the comparison, or
    // the kept answer would make both states look equal and no callbacks would run.
    const bool was = activeInHierarchy();
    activeSelf_ = value;
    ActivationChanged();
    hierarchyActiveChanged(was);
}

void GameObject::hierarchyActiveChanged(bool wasActive) {
    if (building_) return;
    const bool now = activeInHierarchy();
    // Under an inactive parent, SetActive(true) gives false before and after, so nothing is
    // activated.
    if (now == wasActive) return;
    if (now)
        engine_.activateTree(*this);
    else
        engine_.deactivateTree(*this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    auto made = type.make();
    if (!made) return nullptr;
    return attach(std::move(made), &type, type.callbackMask(), &type.componentClass());
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, unsigned callbacks,
                              const ComponentClass* cls) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = type ? type : TypeRegistry::FindByInstance(*raw);
    raw->class_ = cls ? cls : &ComponentClass::Of(typeid(*raw));
    raw->callbacks_ = callbacks;
    components_.push_back(std::move(c));
    if (!building_) {
        engine_.registerComponent(raw);
        if (activeInHierarchy()) {
            if (!raw->awoken_) {
                // Set before the call, so code run from Awake already sees it.
                raw->awoken_ = true;
                raw->Awake();
            }
            // Awake may have disabled or destroyed the component or deactivated the object, so all
            // three are checked again.
            if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) engine_.enableComponent(*raw);
        }
    }
    return raw;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        // Climbs from the component's own type to its bases, so a base name finds a derived
        // component.
        for (const TypeInfo* t = c->type(); t; t = t->base())
            if (t->name() == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::detachRoot() {
    auto& roots = engine_.roots_;
    // Keeps the order of the remaining roots; does nothing when this one is not listed.
    roots.erase(std::remove(roots.begin(), roots.end(), &transform_), roots.end());
}

void GameObject::attachRoot() {
    if (!building_) engine_.roots_.push_back(&transform_);
}

const std::vector<Transform*>& GameObject::rootSiblings() const { return engine_.roots_; }

}  // namespace vex
