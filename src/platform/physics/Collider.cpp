// Collider base and the three shapes: registration with the physics world
// while enabled and active, and their fields for scene files.
#include "platform/physics/Collider.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace vex {

Collider::~Collider() {
    // Torn down without OnDisable (engine shutdown, never activated): leave quietly.
    if (proxy_)
        if (PhysicsWorld* w = FindWorld(*this)) w->remove(*this, false);
}

void Collider::OnEnable() { engine().system<PhysicsWorld>().add(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = FindWorld(*this)) w->remove(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Both counters only grow, so their sum changes whenever either does.
    const uint64_t now = Transform::hierarchyVersion() + g_bodyRegistrations;
    if (cachedAt_ == now) return cachedBody_;
    cachedBody_ = nullptr;
    for (const Transform* t = &transform(); t && !cachedBody_; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = ComponentAs<Rigidbody>(c.get()); rb && rb->inWorld()) {
                cachedBody_ = rb;
                break;
            }
    cachedAt_ = now;
    return cachedBody_;
}

Vector3 Collider::worldCenter() const { return transform().TransformPoint(center); }

VEX_COMPONENT(Collider, Component) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

VEX_COMPONENT(BoxCollider, Collider) { t.field("size", &BoxCollider::size); }

VEX_COMPONENT(SphereCollider, Collider) { t.field("radius", &SphereCollider::radius); }

VEX_COMPONENT(CapsuleCollider, Collider) {
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

}  // namespace vex
