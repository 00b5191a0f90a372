// What a typed component lookup asks instead of a dynamic_cast per component:
// one record per concrete component class.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace vex {

class Component;

// The concrete class of a component and which looked-up types it is, so that a
// typed lookup (GetComponent<T>, FindObjectsOfType<T> ...) does not run a
// dynamic_cast per component it passes: one record per concrete class; the
// answer for each looked-up type is found once and kept (see ComponentAs).
class ComponentClass {
public:
    // The record of a concrete class (made on first use; kept for the process).
    static const ComponentClass& Of(const std::type_info& concrete);
    template <class T>
    static const ComponentClass& For() {
        static const ComponentClass& k = Of(typeid(T));
        return k;
    }
    const std::type_info& type() const { return *type_; }
    // `c` (of this class) as the looked-up type numbered `lookup`, or nullptr;
    // `cast` is asked the first time only.
    void* as(Component* c, uint32_t lookup, void* (*cast)(Component*)) const;

    explicit ComponentClass(const std::type_info& t) : type_(&t) {}

private:
    static constexpr uint32_t kSlots = 128;
    const std::type_info* type_;
    // Answers by looked-up type: (lookup + 1) << 32 | (offset + 2^31), low half 0 for "not one".
    mutable std::atomic<uint64_t> slots_[kSlots] = {};
};

// A number per type looked up, dense from 0.
uint32_t NextLookupIndex();
template <class T>
uint32_t LookupIndex() {
    static const uint32_t index = NextLookupIndex();
    return index;
}

}  // namespace vex
