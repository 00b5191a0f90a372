// Bringing Bullet up to date with the components before each step, and the
// dynamic bodies' poses back to their transforms after it. Only what changed
// is touched: transforms carry change stamps, collider fields are compared
// with the ones the Bullet objects were made from, and a collider's body is
// cached until a body comes or goes or the hierarchy changes.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace vex {

namespace {

bool Differs(const Vector3& a, const Vector3& b) {
    return std::abs(a.x - b.x) > 1e-6f || std::abs(a.y - b.y) > 1e-6f || std::abs(a.z - b.z) > 1e-6f;
}
bool Differs(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f; }

btTransform Pose(const Vector3& p, const Quaternion& q) {
    btTransform tr;
    tr.setOrigin(ToBt(p));
    tr.setRotation(ToBt(q));
    return tr;
}

}  // namespace

void PhysicsWorld::Impl::detachFromHost(ColliderProxy& p) {
    if (!p.host) return;
    auto& ch = p.host->children;
    ch.erase(std::remove(ch.begin(), ch.end(), &p), ch.end());
    p.host->shapeDirty = true;
    p.host = nullptr;
    p.childIndex = -1;
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    lo -= btVector3(0.1f, 0.1f, 0.1f);
    hi += btVector3(0.1f, 0.1f, 0.1f);
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic || b->body->isActive()) continue;
        btVector3 blo, bhi;
        b->body->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body->activate(true);
    }
}

void PhysicsWorld::Impl::destroyOwnObject(ColliderProxy& p) {
    if (!p.object) return;
    // Bodies resting on it must not stay asleep in the air.
    if (!p.trigger) wakeAround(*p.object);
    world->removeCollisionObject(p.object.get());
    p.object.reset();
}

void PhysicsWorld::Impl::syncCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    const Transform& t = *p.transform;
    if (p.attachedAt != bodyVersion) {
        p.attachedBody = c.attachedRigidbody();
        p.attachedAt = bodyVersion;
    }
    BodyProxy* attached = p.attachedBody ? p.attachedBody->proxy_ : nullptr;
    const bool trigger = c.isTrigger;
    BodyProxy* wantHost = trigger ? nullptr : attached;
    const ChainStamps stamps = StampsOf(t);
    // A layer change stamps the transform: read it only after one.
    if (stamps.pose != p.layerStamp) {
        p.layer = p.owner->layer();
        p.layerStamp = stamps.pose;
    }
    const int layer = p.layer;

    // The shape is made again only when its fields or the scale above it changed.
    ShapeKey key = p.key;
    bool reshaped = !p.shape;
    const ShapeFields fields =
        p.fields.kind >= 0 ? FieldsOf(c, static_cast<Collider::Kind>(p.fields.kind)) : FieldsOf(c);
    if (reshaped || !(fields == p.fields) || stamps.scale != p.scaleStamp) {
        key = KeyOf(fields, t.lossyScale());
        reshaped = reshaped || !(key == p.key);
        p.fields = fields;
        p.scaleStamp = stamps.scale;
    }

    // Re-home the collider when its body, trigger flag, shape or layer changed.
    const bool rehome = wantHost != p.host || trigger != p.trigger || attached != p.attached || reshaped ||
                        (!wantHost && !p.object) || layer != p.lastLayer;
    if (rehome) {
        detachFromHost(p);
        destroyOwnObject(p);
        if (reshaped) {
            // A body's compound may still point at the old shape until it is rebuilt.
            if (p.shape) retired.push_back(std::move(p.shape));
            p.shape = MakeShape(key);
            p.key = key;
        }
        p.trigger = trigger;
        p.attached = attached;
        p.lastLayer = layer;
        if (wantHost) {
            p.host = wantHost;
            wantHost->children.push_back(&p);
            wantHost->shapeDirty = true;
        } else {
            p.object = std::make_unique<btCollisionObject>();
            p.object->setCollisionShape(p.shape.get());
            p.object->setUserPointer(static_cast<PhysicsNode*>(&p));
            TagObject(*p.object, p);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (trigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            p.object->setCollisionFlags(flags);
            // Triggers stay awake (they meet sleeping statics too); a static collider sleeps
            // until it first moves, so the steps leave its bounds alone.
            p.object->setActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            WorldPose(t, c.center, p.lastPos, p.lastRot);
            p.poseStamp = stamps.pose;
            p.lastCenter = c.center;
            p.object->setWorldTransform(Pose(p.lastPos, p.lastRot));
            world->addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // Bounds as a step makes them (widened by the contact threshold): a sleeping static
            // keeps these, and a body resting on it keeps its contacts from step to step.
            world->updateSingleAabb(p.object.get());
        }
        return;
    }
    if (!p.object || (stamps.pose == p.poseStamp && c.center == p.lastCenter)) return;
    // Static or trigger volume following its transform.
    p.poseStamp = stamps.pose;
    p.lastCenter = c.center;
    Vector3 pos;
    Quaternion rot;
    WorldPose(t, c.center, pos, rot);
    if (!Differs(pos, p.lastPos) && !Differs(rot, p.lastRot)) return;
    p.object->setWorldTransform(Pose(pos, rot));
    // A moving static collider (a door) counts as kinematic: it wakes what it touches, and from
    // now on stays awake, so the steps keep its bounds up to date.
    if (!p.trigger) {
        p.object->setCollisionFlags((p.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        p.object->forceActivationState(DISABLE_DEACTIVATION);
        wakeAround(*p.object);
    }
    touchAabb(*p.object);
    p.lastPos = pos;
    p.lastRot = rot;
}

bool PhysicsWorld::Impl::canHoldDirect(const BodyProxy& b, const btTransform& childPose) const {
    if (b.children.size() != 1) return false;
    const bool placed =
        childPose.getOrigin().length2() < 1e-12f && std::abs(childPose.getRotation().getW()) > 1.0f - 1e-7f;
    return placed || b.rb->freezeRotation();
}

void PhysicsWorld::Impl::placeShape(BodyProxy& b, bool direct, const btTransform& offset) {
    btRigidBody& body = *b.body;
    // The object stays where it is; the Bullet body's frame moves with the offset.
    const btTransform objectPose = ObjectPose(b, body.getWorldTransform());
    const btTransform objectInterp = ObjectPose(b, body.getInterpolationWorldTransform());
    const btTransform before = b.offset;
    b.direct = direct;
    b.offset = direct ? offset : btTransform::getIdentity();
    body.setWorldTransform(BodyPose(b, objectPose));
    body.setInterpolationWorldTransform(BodyPose(b, objectInterp));
    // Joint frames are in the Bullet body's frame: carried over, so a joint keeps its rest pose.
    const btTransform change = b.offset.inverse() * before;
    for (auto& j : characterJoints) {
        if (!j->constraint) continue;
        btConeTwistConstraint& k = *j->constraint;
        const bool isA = &k.getRigidBodyA() == &body, isB = &k.getRigidBodyB() == &body;
        if (isA || isB)
            k.setFrames(isA ? change * k.getAFrame() : k.getAFrame(), isB ? change * k.getBFrame() : k.getBFrame());
    }
}

void PhysicsWorld::Impl::rebuildCompound(BodyProxy& b) {
    const bool was = b.inWorld;
    if (was) removeBodyFromWorld(b);
    // Bodies hold a few parts: a bounds tree over them costs more than it saves.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    const Transform& bt = b.rb->transform();
    const Vector3 bodyPos = bt.position();
    const Quaternion inv = glm::inverse(bt.rotation());
    int index = 0;
    for (ColliderProxy* c : b.children) {
        const Transform& ct = c->collider->transform();
        const Vector3 lp = inv * (c->collider->worldCenter() - bodyPos);
        const Quaternion lr = inv * ct.rotation();
        b.compound->addChildShape(Pose(lp, lr), c->shape.get());
        c->childIndex = index++;
        c->lastLocalPos = lp;
        c->lastLocalRot = lr;
        c->localStamp = std::max(StampsOf(ct, &bt).pose, bt.scaleStamp());
        c->lastCenter = c->collider->center;
    }
    // One solid collider: the body holds its shape, placed by the offset, where it may (see
    // BodyProxy::direct). The compound stays made: the body takes its inertia either way.
    const bool direct =
        canHoldDirect(b, b.children.empty() ? btTransform::getIdentity() : b.compound->getChildTransform(0));
    placeShape(b, direct, direct ? b.compound->getChildTransform(0) : btTransform::getIdentity());
    if (b.children.empty())
        b.body->setCollisionShape(b.empty.get());
    else if (b.direct)
        b.body->setCollisionShape(b.children[0]->shape.get());
    else
        b.body->setCollisionShape(b.compound.get());
    b.mass = -1;  // recompute inertia
    b.shapeDirty = false;
    if (was) addBodyToWorld(b);
}

void PhysicsWorld::Impl::addBodyToWorld(BodyProxy& b) {
    if (b.inWorld) return;
    world->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.body->setGravity(b.gravity ? world->getGravity() : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::syncBody(BodyProxy& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const Transform& t = rb.transform();
    // A body that may now turn (or no longer can) changes between its own shape and the compound.
    if (!b.shapeDirty && b.children.size() == 1 && b.direct != canHoldDirect(b, b.compound->getChildTransform(0)))
        b.shapeDirty = true;
    if (b.shapeDirty) rebuildCompound(b);
    // Child colliders that moved relative to the body (bones, re-placed parts).
    for (ColliderProxy* c : b.children) {
        const Transform& ct = c->collider->transform();
        const uint64_t local = std::max(StampsOf(ct, &t).pose, t.scaleStamp());
        if (local == c->localStamp && c->collider->center == c->lastCenter) continue;
        c->localStamp = local;
        c->lastCenter = c->collider->center;
        Vector3 bodyPos, childPos;
        Quaternion bodyRot, childRot;
        WorldPose(t, Vector3(0.0f), bodyPos, bodyRot);
        WorldPose(ct, c->collider->center, childPos, childRot);
        const Quaternion inv = glm::inverse(bodyRot);
        const Vector3 lp = inv * (childPos - bodyPos);
        const Quaternion lr = inv * childRot;
        if (Differs(lp, c->lastLocalPos) || Differs(lr, c->lastLocalRot)) {
            b.compound->updateChildTransform(c->childIndex, Pose(lp, lr), true);
            c->lastLocalPos = lp;
            c->lastLocalRot = lr;
            if (b.direct) {
                if (!canHoldDirect(b, Pose(lp, lr))) {
                    rebuildCompound(b);  // back to the compound (the body's inertia is redone below)
                    break;
                }
                placeShape(b, true, Pose(lp, lr));  // the shape moved in the body's frame
            }
            if (b.inWorld) touchAabb(body);
        }
    }

    const bool kinematic = rb.isKinematic;
    const float mass = std::max(rb.mass, 1e-4f);
    if (kinematic != b.kinematic || mass != b.mass) {
        const bool readd = b.inWorld && kinematic != b.kinematic;
        if (readd) removeBodyFromWorld(b);
        if (kinematic) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.children.empty())
                inertia = btVector3(mass, mass, mass) * 0.1f;
            else
                b.compound->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
        if (kinematic != b.kinematic) {
            b.followedStamp = 0;
            b.moving = false;
        }
        b.kinematic = kinematic;
        TagObject(body, b);
        b.mass = mass;
        b.constraints = -1;
        if (readd) addBodyToWorld(b);
    }
    if (!b.inWorld) addBodyToWorld(b);
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setGravity(b.gravity ? world->getGravity() : btVector3(0, 0, 0));
        body.activate(true);
    }
    if (rb.constraints != b.constraints) {
        const int k = rb.constraints;
        using namespace RigidbodyConstraints;
        b.linearFactor = btVector3((k & FreezePositionX) ? 0.f : 1.f, (k & FreezePositionY) ? 0.f : 1.f,
                                   (k & FreezePositionZ) ? 0.f : 1.f);
        body.setLinearFactor(b.linearFactor);
        body.setAngularFactor(btVector3((k & FreezeRotationX) ? 0.f : 1.f, (k & FreezeRotationY) ? 0.f : 1.f,
                                        (k & FreezeRotationZ) ? 0.f : 1.f));
        body.setLinearVelocity(body.getLinearVelocity() * b.linearFactor);
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        b.constraints = k;
    }

    const uint64_t stamp = StampsOf(t).pose;
    Vector3 pos;
    Quaternion rot;
    if (kinematic) {
        b.prevPos = b.currPos;
        b.prevRot = b.currRot;
        if (stamp == b.followedStamp) {
            // Standing still: whatever it was given to push with runs out.
            if (b.moving && dt > 0.0f) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                b.moving = false;
            }
            return;
        }
        b.followedStamp = stamp;
        WorldPose(t, Vector3(0.0f), pos, rot);
        const btTransform tr = BodyPose(b, Pose(pos, rot));
        if (dt > 0.0f) {
            const btVector3 v = (tr.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
            body.setLinearVelocity(v);
            b.moving = !v.fuzzyZero();
        }
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        touchAabb(body);
        b.currPos = pos;
        b.currRot = rot;
        return;
    }
    // Something moved the transform since the last step: the body jumps there.
    if (!b.written || stamp != b.writtenStamp) {
        WorldPose(t, Vector3(0.0f), pos, rot);
        const btTransform tr = BodyPose(b, Pose(pos, rot));
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        body.activate(true);
        touchAabb(body);
        b.prevPos = b.currPos = pos;
        b.prevRot = b.currRot = rot;
        b.writtenStamp = stamp;
        b.written = true;
    }
    if (dt > 0.0f) {
        if (rb.drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag * dt)));
        if (rb.angularDrag > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag * dt)));
    }
}

void PhysicsWorld::Impl::touchAabb(btCollisionObject& o) {
    if (aabbsNow) world->updateSingleAabb(&o);
}

void PhysicsWorld::Impl::sync(float dt) {
    bodyVersion = Transform::hierarchyVersion() + g_bodyRegistrations;
    // A step follows at once and brings every moved object's bounds up to
    // date itself; a sync for a query must do it here.
    aabbsNow = !(dt > 0.0f);
    // Most colliders have not changed: the cost is in fetching what to
    // compare, so what is compared a few colliders ahead is fetched early.
    const size_t n = colliders.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(colliders[i + 8].get());
        if (i + 4 < n) {
            const ColliderProxy& q = *colliders[i + 4];
            __builtin_prefetch(q.collider);
            __builtin_prefetch(reinterpret_cast<const char*>(q.collider) + 64);
            __builtin_prefetch(q.transform);
            __builtin_prefetch(q.owner);
        }
        syncCollider(*colliders[i]);
    }
    for (auto& b : bodies) syncBody(*b, dt);
    syncCharacterJoints();
    retired.clear();  // every compound now holds only live shapes
    dirty = false;
}

void PhysicsWorld::Impl::writeBack() {
    // Parents before children: writing a parent moves its children's world
    // poses, so bodies nested in bodies (ragdoll bones) are written after it.
    if (writeOrderDirty || writeOrderVersion != Transform::hierarchyVersion()) {
        writeOrder.clear();
        for (auto& bp : bodies) {
            bp->depth = 0;
            for (const Transform* t = bp->rb->transform().parent(); t; t = t->parent()) ++bp->depth;
            writeOrder.push_back(bp.get());
        }
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyProxy* a, const BodyProxy* b) { return a->depth < b->depth; });
        writeOrderVersion = Transform::hierarchyVersion();
        writeOrderDirty = false;
    }
    for (BodyProxy* bp : writeOrder) {
        BodyProxy& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        if (!b.body->isActive() && b.written) continue;
        const btTransform tr = ObjectPose(b, b.body->getWorldTransform());
        Transform& t = b.rb->transform();
        t.setPosition(FromBt(tr.getOrigin()));
        if (!b.rb->freezeRotation()) t.setRotation(FromBt(tr.getRotation()));
    }
    for (BodyProxy* bp : writeOrder) {
        BodyProxy& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        const Transform& t = b.rb->transform();
        const uint64_t stamp = StampsOf(t).pose;
        b.prevPos = b.currPos;
        b.prevRot = b.currRot;
        if (!b.written || stamp != b.writtenStamp) {
            if (t.parent()) {
                b.currPos = t.position();
                b.currRot = t.rotation();
            } else {
                b.currPos = t.localPosition();
                b.currRot = t.localRotation();
            }
        }
        b.writtenStamp = stamp;
        b.written = true;
    }
}

}  // namespace vex
