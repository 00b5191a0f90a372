/*
 * Forwards a component's requests to the engine that owns its game object and turns changes of the
 * enabled flag into lifecycle callbacks. Most calls go through owner_, so they need an attached
 * component. setEnabled works with Engine::enableComponent and disableComponent, which keep live_
 * in step with OnEnable and OnDisable.
 */
#include "platform/scene/Component.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

Component::~Component() { markDead(); }

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const Time& Component::time() const { return owner_->engine().time(); }

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return type_ ? type_->name() : unnamed;
}

void Component::setEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    // During building only the flag is stored; Engine::ActivateBuilt delivers the callbacks later.
    if (destroyed_ || !owner_ || owner_->building_) return;
    Engine& e = owner_->engine();
    if (value) {
        if (owner_->activeInHierarchy()) {
            if (!awoken_) {
                awoken_ = true;
                Awake();
            }
            // Awake may itself have changed the enabled state, so both flags are read again here.
            if (enabled_ && !live_) e.enableComponent(*this);
        }
    } else if (live_) {
        e.disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return;
    // release() hands the frame over, so each path below must destroy it or pass it on.
    auto h = routine.release();
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        // An inactive object cannot run routines.
        h.destroy();
        return;
    }
    owner_->engine().startRoutine(*this, h);
}

void Component::StopAllCoroutines() {
    if (owner_) owner_->engine().stopRoutines(*this);
}

GameObject* Component::Find(const std::string& name) const { return owner_->engine().Find(name); }

void Component::Destroy(GameObject* object, float delaySeconds) const {
    owner_->engine().Destroy(object, delaySeconds);
}

void Component::Destroy(Component* component, float delaySeconds) const {
    owner_->engine().Destroy(component, delaySeconds);
}

}  // namespace vex
