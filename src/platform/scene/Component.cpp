/*
 * Answers typed lookups from one shared record per concrete class, and forwards a component's
 * calls to its owner object and engine. A record fills its slots as types are asked for, without a
 * lock, while creating records takes one. Enabling and starting routines check the owner's state
 * first, because callbacks run only on active, finished objects.
 */
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

const ComponentClass& ComponentClass::Of(const std::type_info& concrete) {
    static std::mutex lock;
    static std::map<std::type_index, std::unique_ptr<ComponentClass>> classes;
    std::lock_guard<std::mutex> hold(lock);
    // Held by pointer, so the returned reference stays valid as the map grows.
    auto& k = classes[std::type_index(concrete)];
    if (!k) k = std::make_unique<ComponentClass>(concrete);
    return *k;
}

uint32_t NextLookupIndex() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void* ComponentClass::as(Component* c, uint32_t lookup, void* (*cast)(Component*)) const {
    constexpr int64_t kBias = int64_t(1) << 31;
    // One is added so that lookup 0 differs from an empty slot, which is zero.
    const uint64_t key = uint64_t(lookup) + 1;
    // The search starts at the type's own slot and wraps: with 128 slots, lookup 130 starts at
    // slot 2.
    uint32_t i = lookup % kSlots;
    for (uint32_t n = 0; n < kSlots; ++n, i = (i + 1) % kSlots) {
        const uint64_t s = slots_[i].load(std::memory_order_acquire);
        if ((s >> 32) == key) {
            const uint32_t v = static_cast<uint32_t>(s);
            return v ? reinterpret_cast<char*>(c) + (int64_t(v) - kBias) : nullptr;
        }
        if (s != 0) continue;
        // First time this type is asked of this class: the cast answers, the slot keeps it.
        void* p = cast(c);
        const int64_t offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : 0;
        // An offset that does not fit the low half is returned but not kept. One of 16 is stored
        // as 2147483664, and the bias keeps every stored offset above 0, the mark for "not one".
        if (offset <= -kBias || offset >= kBias) return p;
        const uint64_t entry = key << 32 | (p ? static_cast<uint32_t>(offset + kBias) : 0u);
        uint64_t empty = 0;
        // If another thread took the slot first, nothing is stored and a later call tries again.
        slots_[i].compare_exchange_strong(empty, entry, std::memory_order_acq_rel);
        return p;
    }
    return cast(c);  // more looked-up types than slots: asked every time
}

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
    // While the object is still being built only the flag changes; activation later runs the
    // callbacks.
    if (destroyed_ || !owner_ || owner_->building_) return;
    Engine& e = owner_->engine();
    if (value) {
        if (owner_->activeInHierarchy()) {
            if (!awoken_) {
                awoken_ = true;
                Awake();
            }
            // Read again because Awake may itself have changed the enabled state.
            if (enabled_ && !live_) e.enableComponent(*this);
        }
    } else if (live_) {
        e.disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return;
    // From here the handle must be destroyed or passed on, as the Routine no longer owns it.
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
