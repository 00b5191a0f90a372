// Base of everything the scene owns, and Ref<T>: a handle that reads as "none"
// once its target is destroyed, the way the game expects a missing object to.
#pragma once

#include <cstdint>
#include <memory>

namespace vex {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    // False once the object has been destroyed (not merely scheduled).
    bool alive() const { return *life_; }

    // Token shared with every Ref to this object.
    const std::shared_ptr<bool>& lifeToken() const { return life_; }

protected:
    friend class Engine;  // destruction marks objects dead before their memory is released
    void markDead() { *life_ = false; }

private:
    std::shared_ptr<bool> life_;
    uint64_t id_;
};

// Untyped part of a reference, so loaders can fill references generically.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { reset(o); }
    void reset(Object* o = nullptr) {
        ptr_ = o;
        if (o)
            life_ = o->lifeToken();
        else
            life_.reset();
    }
    Object* object() const {
        auto l = life_.lock();
        return (l && *l) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return object() != nullptr; }

private:
    Object* ptr_ = nullptr;
    std::weak_ptr<bool> life_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* t) : RefBase(t) {}
    Ref& operator=(T* t) {
        reset(t);
        return *this;
    }
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace vex
