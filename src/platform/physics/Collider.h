// Base of the box, sphere and capsule colliders: the solid or trigger volume of
// an object. A collider under an object with a Rigidbody (on it or an
// ancestor) moves with that body; any other collider is static, and is moved
// kinematically when its transform moves. Shape sizes follow the object's scale.
//
// Trigger volumes report OnTriggerEnter / OnTriggerExit to every component of
// both objects when a collider enters or leaves them, once per change. As in
// the game's engine, a pair reports only if one of the two moves with a
// Rigidbody (kinematic ones count), and colliders of one body never report
// each other. A collider that is disabled, destroyed or deactivated reports
// its exits at once.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Rigidbody;
class PhysicsWorld;
struct ColliderProxy;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule };

    Collider() = default;
    ~Collider() override;

    // Trigger volumes report enter and leave instead of colliding.
    bool isTrigger = false;
    // Centre of the volume in the object's local space.
    Vector3 center{0.0f};

    virtual Kind kind() const = 0;
    // The body this collider moves with, or none (static): the nearest
    // Rigidbody in the world on this object or an ancestor. Cached until a
    // body joins or leaves a world or an object is reparented.
    Rigidbody* attachedRigidbody() const;
    // World-space centre of the volume.
    Vector3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    ColliderProxy* proxy_ = nullptr;
    mutable Rigidbody* cachedBody_ = nullptr;
    mutable uint64_t cachedAt_ = ~0ull;
};

}  // namespace vex
