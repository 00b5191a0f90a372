// Joints: springs applied as impulses before each step, and the cone-twist
// constraints of character joints, owned by the world and built once both
// bodies are in it.
#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SpringJoint.h"

namespace vex {

namespace {

// The body in the world on the joint's own object, looked up only when bodies came or went.
template <class Joint>
Rigidbody* BodyOf(const Joint& j, Rigidbody*& cached, uint64_t& at) {
    // The registration count acts as the cache's stamp: while it stands still, the stored pointer
    // is returned without asking the joint. A body outside the world is stored as null, so callers
    // handle it like a missing one.
    if (at != g_bodyRegistrations) {
        Rigidbody* rb = j.body();
        cached = rb && rb->inWorld() ? rb : nullptr;
        at = g_bodyRegistrations;
    }
    return cached;
}

}  // namespace

// Works on velocities: it measures the speed at which the two anchors part along the line between
// them, solves for the speed the spring and damper would leave after dt, and applies the
// difference as opposite impulses. Without a connected body the far anchor counts as fixed, with
// zero velocity and infinite mass.
void PhysicsWorld::Impl::applySprings(float dt) {
    for (Spring& s : springs) {
        SpringJoint* j = s.joint;
        Rigidbody* ra = BodyOf(*j, s.body, s.bodyAt);
        Rigidbody* rbB = j->connectedBody.get();
        BodyProxy* a = ra ? ra->proxy_ : nullptr;
        BodyProxy* b = rbB ? rbB->proxy_ : nullptr;
        // A connected body that has no proxy skips the joint; falling through would treat its
        // anchor as a fixed point.
        if (!a || (rbB && !b)) continue;
        if (b && !j->enableCollision) {
            // Ordering by address gives two bodies one key, whichever of them owns the joint. The
            // insert succeeds just the first time, so their cached pairs are dropped once and not
            // on each call.
            const BodyProxy* lo = a < b ? a : b;
            const BodyProxy* hi = a < b ? b : a;
            const auto key = std::make_pair(lo, hi);
            if (jointIgnored.insert(key).second) {
                if (a->inWorld)
                    world->getPairCache()->cleanProxyFromPairs(a->body->getBroadphaseHandle(), dispatcher.get());
                if (b->inWorld)
                    world->getPairCache()->cleanProxyFromPairs(b->body->getBroadphaseHandle(), dispatcher.get());
            }
        }
        const btVector3 pa = ToBt(j->worldAnchor());
        const btVector3 pb = ToBt(j->worldConnectedAnchor());
        btVector3 d = pb - pa;
        const float dist = d.length();
        // Signed distance outside the slack range. With limits 1 and 2, a distance of 2.5 gives
        // 0.5 (pull), 0.4 gives -0.6 (push) and 1.5 gives 0.
        float stretch = 0.0f;
        if (dist > j->maxDistance)
            stretch = dist - j->maxDistance;
        else if (dist < j->minDistance)
            stretch = dist - j->minDistance;
        // Coinciding anchors give no direction to act along, and the division below would blow up.
        if (dist < 1e-6f) continue;
        const btVector3 n = d / dist;
        btRigidBody& A = *a->body;
        // Kinematic bodies count as infinitely heavy. If neither side can move, the joint is
        // skipped, which also keeps meff from dividing by zero.
        const float invA = a->kinematic ? 0.0f : A.getInvMass();
        const float invB = (b && !b->kinematic) ? b->body->getInvMass() : 0.0f;
        if (invA + invB <= 0.0f) continue;
        const float meff = 1.0f / (invA + invB);
        const btVector3 va = A.getVelocityInLocalPoint(pa - A.getCenterOfMassPosition());
        const btVector3 vb =
            b ? b->body->getVelocityInLocalPoint(pb - b->body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
        // Positive while the anchors move apart.
        const float u = (vb - va).dot(n);
        // Implicit step of a damped spring: stable for stiff springs at the fixed step.
        const float k = j->spring / meff, c = j->damper / meff;
        // With meff 1, spring 100, no damper, stretch 0.5, dt 0.02 and u 0, this is -1 / 1.04,
        // about -0.96: the anchors start to close.
        const float u2 = (u - dt * k * stretch) / (1.0f + dt * c + dt * dt * k);
        const float du = u2 - u;
        // Even at zero stretch the dt * dt * k term would shrink u and brake the bodies, so a
        // slack spring without a damper must stop here.
        if (stretch == 0.0f && j->damper <= 0.0f) continue;
        const btVector3 impulse = n * (meff * du);
        if (invB > 0.0f) {
            b->body->activate(true);
            b->body->applyImpulse(impulse, pb - b->body->getCenterOfMassPosition());
        }
        if (invA > 0.0f) {
            A.activate(true);
            A.applyImpulse(-impulse, pa - A.getCenterOfMassPosition());
        }
    }
}

// The world keeps a raw pointer to the constraint, so it is removed there before being freed.
// builtA and builtB keep their old values and mean something just while a constraint exists.
void PhysicsWorld::Impl::dropConstraint(JointProxy& j) {
    if (!j.constraint) return;
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

// A constraint refers to both Bullet bodies, so it has to go before either of them does. The match
// is on the bodies it was built with, since the joint's connectedBody may have changed since.
void PhysicsWorld::Impl::dropJointsOf(BodyProxy& b) {
    for (auto& j : characterJoints)
        if (j->constraint && (j->builtA == b.rb || j->builtB == b.rb)) dropConstraint(*j);
}

void PhysicsWorld::Impl::syncCharacterJoints() {
    for (auto& jp : characterJoints) {
        JointProxy& j = *jp;
        Rigidbody* ra = BodyOf(*j.joint, j.body, j.bodyAt);
        Rigidbody* rbB = j.joint->connectedBody.get();
        // After a drop the code carries on, so a joint whose bodies changed is rebuilt in the same
        // pass if both are ready.
        if (j.constraint && (ra != j.builtA || rbB != j.builtB)) dropConstraint(j);
        if (j.constraint || !ra || !rbB || !ra->proxy_ || !rbB->proxy_ || ra == rbB) continue;
        BodyProxy* a = ra->proxy_;
        BodyProxy* b = rbB->proxy_;
        if (!a->inWorld || !b->inWorld) continue;
        const CharacterJoint& cj = *j.joint;
        const btTransform& ta = a->body->getWorldTransform();
        const btTransform& tb = b->body->getWorldTransform();
        const btVector3 pivot = ToBt(cj.transform().TransformPoint(cj.anchor));
        // Both frames describe one world frame at the pivot, so the pose at build time becomes the
        // rest pose with no swing or twist. With A at the origin, B at (0, 2, 0), neither rotated,
        // and the pivot at (0, 1, 0), the frame origins are (0, 1, 0) and (0, -1, 0).
        btTransform frameA;
        frameA.setIdentity();
        frameA.setOrigin(ta.inverse() * pivot);
        const btTransform frameB = tb.inverse() * ta * frameA;
        j.constraint = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
        // The constraint takes one symmetric twist span, so the wider side wins: limits of -20 and
        // 70 allow 70 degrees both ways.
        const float twist = std::max(std::abs(cj.lowTwistLimit), std::abs(cj.highTwistLimit));
        const float softness = cj.swingLimitSpring.spring > 0.0f ? 0.8f : 1.0f;
        j.constraint->setLimit(cj.swing2Limit * math::kDeg2Rad, cj.swing1Limit * math::kDeg2Rad, twist * math::kDeg2Rad,
                               softness);
        // The second argument turns off collisions between the linked bodies.
        world->addConstraint(j.constraint.get(), !cj.enableCollision);
        j.builtA = ra;
        j.builtB = rbB;
    }
}

}  // namespace vex
