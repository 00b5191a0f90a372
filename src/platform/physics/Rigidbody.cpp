// Rigidbody: velocities and forces go straight to the Bullet body; the
// settings fields are picked up by the world at each fixed step.
#include "platform/physics/Rigidbody.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace vex {

// Passes velocities, forces and torques to the Bullet body behind proxy_, which is set when
// OnEnable registers with the world and cleared on removal. Without a proxy, velocities read as
// zero and pushes are dropped; kinematic bodies drop pushes too. Mass and constraints are read
// from the fields at the time of the call, so a change takes effect here even before the next
// step. Moves go through the transform instead, and the render getters blend the poses of the last
// two steps for drawing.
Rigidbody::~Rigidbody() {
    // Removal clears proxy_, so after OnDisable, or once the world itself is destroyed, there is
    // nothing left to do.
    if (proxy_)
        if (PhysicsWorld* w = FindWorld(*this)) w->remove(*this);
}

// Enabling may create the world, while OnDisable only looks for an existing one.
void Rigidbody::OnEnable() { engine().system<PhysicsWorld>().add(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = FindWorld(*this)) w->remove(*this);
}

void Rigidbody::setFreezeRotation(bool f) {
    if (f)
        constraints |= RigidbodyConstraints::FreezeRotation;
    else
        constraints &= ~RigidbodyConstraints::FreezeRotation;
}

namespace {
// A multiplier per axis, 0 where frozen: with only FreezePositionY set, (3, 5, 2) becomes (3, 0,
// 2).
btVector3 LinearFactor(int k) {
    using namespace RigidbodyConstraints;
    return btVector3((k & FreezePositionX) ? 0.f : 1.f, (k & FreezePositionY) ? 0.f : 1.f,
                     (k & FreezePositionZ) ? 0.f : 1.f);
}
btVector3 AngularFactor(int k) {
    using namespace RigidbodyConstraints;
    return btVector3((k & FreezeRotationX) ? 0.f : 1.f, (k & FreezeRotationY) ? 0.f : 1.f,
                     (k & FreezeRotationZ) ? 0.f : 1.f);
}
}  // namespace

Vector3 Rigidbody::velocity() const { return proxy_ ? FromBt(proxy_->body->getLinearVelocity()) : Vector3(0.0f); }

void Rigidbody::setVelocity(const Vector3& v) {
    if (!proxy_ || isKinematic) return;
    proxy_->body->setLinearVelocity(ToBt(v) * LinearFactor(constraints));
    // Setting zero does not wake a sleeping body.
    if (glm::length(v) > 0.0f) proxy_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return proxy_ ? FromBt(proxy_->body->getAngularVelocity()) : Vector3(0.0f);
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (!proxy_ || isKinematic) return;
    proxy_->body->setAngularVelocity(ToBt(w) * AngularFactor(constraints));
    if (glm::length(w) > 0.0f) proxy_->body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!proxy_ || isKinematic) return;
    btRigidBody& b = *proxy_->body;
    // Masked here because the two velocity modes below write the velocity directly. The force
    // modes pass the raw vector, since Bullet applies the body's own linear factor to it.
    const btVector3 f = ToBt(force) * LinearFactor(constraints);
    // The floor keeps the division below finite when mass is zero.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels the division Bullet makes at the step, so heavy and
            // light bodies speed up alike.
            b.applyCentralForce(ToBt(force) * m);
            break;
        // Straight into the velocity: the mass the body will have at the step.
        case ForceMode::Impulse:
            // With mass 2, an impulse of 10 along x adds 5 to the x velocity at once, readable
            // through velocity() before the next step.
            b.setLinearVelocity(b.getLinearVelocity() + f / m);
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + f);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!proxy_ || isKinematic) return;
    btRigidBody& b = *proxy_->body;
    // Used only by VelocityChange; the other modes go through Bullet calls that apply the body's
    // angular factor themselves.
    const btVector3 t = ToBt(torque) * AngularFactor(constraints);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            b.applyTorque(ToBt(torque) * std::max(mass, 1e-4f));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!proxy_ || isKinematic) return;
    btRigidBody& b = *proxy_->body;
    // Bullet expects the offset from the centre of mass in world axes. At the centre it is zero
    // and the push causes no spin.
    const btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(ToBt(force) * m, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // applyImpulse divides by the mass, so scaling by it first makes the linear change
            // equal to the given vector.
            b.applyImpulse(ToBt(force) * m, rel);
            break;
    }
    b.activate(true);
}

// Only the transform is written; the Bullet body follows when the world next syncs.
void Rigidbody::MovePosition(const Vector3& p) { transform().setPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().setRotation(q); }

void Rigidbody::WakeUp() {
    if (proxy_) proxy_->body->activate(true);
}

// Kinematic and unregistered bodies never report sleep.
bool Rigidbody::IsSleeping() const { return proxy_ && !isKinematic && !proxy_->body->isActive(); }

Vector3 Rigidbody::renderPosition() const {
    if (!proxy_ || interpolation == RigidbodyInterpolation::None) return transform().position();
    // A set proxy_ means a world holds this body, so the lookup is not tested. With prevPos.x 1,
    // currPos.x 2 and alpha 0.25 the result is 1.25, so drawing trails the simulation by up to a
    // step.
    const float a = FindWorld(*this)->interpolationAlpha();
    return glm::mix(proxy_->prevPos, proxy_->currPos, a);
}

Quaternion Rigidbody::renderRotation() const {
    if (!proxy_ || interpolation == RigidbodyInterpolation::None) return transform().rotation();
    const float a = FindWorld(*this)->interpolationAlpha();
    // Slerp follows the arc between the two rotations at an even rate, so the result stays a valid
    // rotation.
    return glm::slerp(proxy_->prevRot, proxy_->currRot, a);
}

// Registers the settings only; velocities live in the Bullet body and are not among the fields.
VEX_COMPONENT(Rigidbody, Component) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("constraints", &Rigidbody::constraints);
    t.field("interpolation", &Rigidbody::interpolation);
    t.method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace vex
