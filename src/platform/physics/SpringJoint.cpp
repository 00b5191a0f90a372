// SpringJoint: registered with the world while active; the world applies
// the spring before each step.
#include "platform/physics/SpringJoint.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vex {

// After an ordinary OnDisable this runs remove a second time, so remove has to accept a joint that
// is no longer registered.
SpringJoint::~SpringJoint() {
    // Also when torn down without OnDisable (engine shutdown).
    if (auto* w = gameObject().engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

// Looked up afresh on each call and not cached, so the result follows Rigidbody components being
// added or removed; callers have to handle null.
Rigidbody* SpringJoint::body() const { return gameObject().GetComponent<Rigidbody>(); }

Vector3 SpringJoint::worldAnchor() const { return transform().TransformPoint(anchor); }

// Without a connected body the same numbers become world coordinates. For example, (0, 1, 0) on an
// unrotated, unscaled body at (5, 0, 0) gives (5, 1, 0), but (0, 1, 0) with no body.
Vector3 SpringJoint::worldConnectedAnchor() const {
    if (Rigidbody* b = connectedBody.get()) return b->transform().TransformPoint(connectedAnchor);
    return connectedAnchor;
}

float SpringJoint::currentDistance() const { return glm::length(worldConnectedAnchor() - worldAnchor()); }

void SpringJoint::OnEnable() { engine().system<PhysicsWorld>().add(*this); }

void SpringJoint::OnDisable() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

VEX_COMPONENT(SpringJoint, Component) {
    t.field("connectedBody", &SpringJoint::connectedBody);
    t.field("spring", &SpringJoint::spring);
    t.field("damper", &SpringJoint::damper);
    t.field("minDistance", &SpringJoint::minDistance);
    t.field("maxDistance", &SpringJoint::maxDistance);
    t.field("enableCollision", &SpringJoint::enableCollision);
    t.field("anchor", &SpringJoint::anchor);
    t.field("connectedAnchor", &SpringJoint::connectedAnchor);
}

}  // namespace vex
