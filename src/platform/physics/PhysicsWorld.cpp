// The physics world: Bullet behind the collider, body and joint components,
// the fixed step, trigger events, ray casts and the debug view.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"

namespace vex {

namespace {

constexpr float kMinSize = 1e-4f;

const PhysicsNode* NodeOf(const btCollisionObject* o) { return static_cast<const PhysicsNode*>(o->getUserPointer()); }

bool Differs(const Vector3& a, const Vector3& b) {
    return std::abs(a.x - b.x) > 1e-6f || std::abs(a.y - b.y) > 1e-6f || std::abs(a.z - b.z) > 1e-6f;
}
bool Differs(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f; }

Vector3 AbsScale(const Transform& t) {
    const Vector3 s = t.lossyScale();
    return Vector3(std::abs(s.x), std::abs(s.y), std::abs(s.z));
}

ShapeKey KeyOf(const Collider& c) {
    const Vector3 s = AbsScale(c.transform());
    ShapeKey k;
    k.kind = static_cast<int>(c.kind());
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            k.a = std::max(kMinSize, std::abs(box.size.x) * s.x * 0.5f);
            k.b = std::max(kMinSize, std::abs(box.size.y) * s.y * 0.5f);
            k.c = std::max(kMinSize, std::abs(box.size.z) * s.z * 0.5f);
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            k.a = std::max(kMinSize, std::abs(sp.radius) * std::max({s.x, s.y, s.z}));
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            k.a = std::max(kMinSize, std::abs(cap.radius) * across);
            const float h = std::abs(cap.height) * along;
            k.b = std::max(0.0f, h - 2.0f * k.a);  // straight part between the caps
            k.c = static_cast<float>(axis);
            break;
        }
    }
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (static_cast<Collider::Kind>(k.kind)) {
        case Collider::Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(k.a, k.b, k.c));
        case Collider::Kind::Sphere:
            return std::make_unique<btSphereShape>(k.a);
        case Collider::Kind::Capsule:
            if (k.c == 0.0f) return std::make_unique<btCapsuleShapeX>(k.a, k.b);
            if (k.c == 2.0f) return std::make_unique<btCapsuleShapeZ>(k.a, k.b);
            return std::make_unique<btCapsuleShape>(k.a, k.b);
    }
    return nullptr;
}

struct Filter : btOverlapFilterCallback {
    const PhysicsWorld::Impl* w;
    explicit Filter(const PhysicsWorld::Impl* impl) : w(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return w->pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Trigger pairs are examined even when the body in them sleeps.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (NodeOf(a)->trigger || NodeOf(b)->trigger) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

}  // namespace

PhysicsWorld* FindWorld(const Component& c) { return c.gameObject().engine().findSystem<PhysicsWorld>(); }

/* [SECTION] world */

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    filter = std::make_unique<Filter>(this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsWorld::Impl::~Impl() {
    for (auto* j : characterJoints)
        if (j->native_) {
            auto* c = static_cast<btTypedConstraint*>(j->native_);
            world->removeConstraint(c);
            delete c;
            j->native_ = nullptr;
        }
    for (auto& p : colliders) {
        if (p->object) world->removeCollisionObject(p->object.get());
        p->collider->proxy_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        b->rb->proxy_ = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void* PhysicsWorld::nativeWorld() const { return impl_->world.get(); }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }
void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->gravity) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

bool PhysicsWorld::overlapping(const Collider& a, const Collider& b) const {
    return impl_->overlaps.count(PairKey(a, b)) != 0;
}

float PhysicsWorld::interpolationAlpha() const {
    const auto& t = engine_.time();
    const double since = t.time - impl_->lastStepTime;  // time() is already this frame's end
    return static_cast<float>(std::clamp(since / t.fixedDeltaTime, 0.0, 1.0));
}

void PhysicsWorld::BeginFrame() { impl_->rays.clear(); }

void PhysicsWorld::SceneChanged() { impl_->rays.clear(); }

void PhysicsWorld::SyncNow() { impl_->sync(0.0f); }

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    w.sync(dt);
    w.applySprings(dt);
    w.world->stepSimulation(dt, 0, dt);
    w.lastStepTime = engine_.time().fixedTime;
    w.writeBack();
    w.updateTriggers();
}

/* [SECTION] registration */

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    c.proxy_ = p.get();
    impl_->colliders.push_back(std::move(p));
    impl_->dirty = true;
}

void PhysicsWorld::remove(Collider& c, bool deliverExits) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    Impl& w = *impl_;
    w.detachFromHost(*p);
    w.destroyOwnObject(*p);
    if (p->shape) w.retired.push_back(std::move(p->shape));
    c.proxy_ = nullptr;
    w.colliders.erase(std::remove_if(w.colliders.begin(), w.colliders.end(), [&](auto& q) { return q.get() == p; }),
                      w.colliders.end());
    w.dirty = true;
    // Ignored pairs last while the collider is in the world (as the game expects).
    const uint64_t id = c.instanceId();
    for (auto it = w.ignored.begin(); it != w.ignored.end();)
        it = (it->first == id || it->second == id) ? w.ignored.erase(it) : std::next(it);
    if (deliverExits) {
        w.exitsOf(c);
    } else {
        for (auto it = w.overlaps.begin(); it != w.overlaps.end();)
            it = (it->second.a.get() == &c || it->second.b.get() == &c || !it->second.a || !it->second.b)
                     ? w.overlaps.erase(it)
                     : std::next(it);
    }
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto b = std::make_unique<BodyProxy>();
    b->isBody = true;
    b->attached = b.get();
    b->rb = &rb;
    b->empty = std::make_unique<btEmptyShape>();
    b->compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->empty.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<PhysicsNode*>(b.get()));
    btTransform tr;
    tr.setOrigin(ToBt(rb.transform().position()));
    tr.setRotation(ToBt(rb.transform().rotation()));
    b->body->setWorldTransform(tr);
    b->body->setInterpolationWorldTransform(tr);
    b->prevPos = b->currPos = rb.transform().position();
    b->prevRot = b->currRot = rb.transform().rotation();
    rb.proxy_ = b.get();
    impl_->bodies.push_back(std::move(b));
    impl_->dirty = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    Impl& w = *impl_;
    w.dropJointsOf(*b);
    for (ColliderProxy* c : b->children) {
        c->host = nullptr;
        c->childIndex = -1;
    }
    for (auto& c : w.colliders)
        if (c->attached == b) c->attached = nullptr;
    w.removeBodyFromWorld(*b);
    for (auto it = w.jointIgnored.begin(); it != w.jointIgnored.end();)
        it = (it->first == b || it->second == b) ? w.jointIgnored.erase(it) : std::next(it);
    rb.proxy_ = nullptr;
    w.bodies.erase(std::remove_if(w.bodies.begin(), w.bodies.end(), [&](auto& q) { return q.get() == b; }),
                   w.bodies.end());
    w.dirty = true;
}

void PhysicsWorld::add(SpringJoint& j) {
    auto& v = impl_->springs;
    if (std::find(v.begin(), v.end(), &j) == v.end()) v.push_back(&j);
}
void PhysicsWorld::remove(SpringJoint& j) {
    auto& v = impl_->springs;
    v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}
void PhysicsWorld::add(CharacterJoint& j) {
    auto& v = impl_->characterJoints;
    if (std::find(v.begin(), v.end(), &j) == v.end()) v.push_back(&j);
    impl_->dirty = true;
}
void PhysicsWorld::remove(CharacterJoint& j) {
    auto& v = impl_->characterJoints;
    if (j.native_) {
        auto* c = static_cast<btTypedConstraint*>(j.native_);
        impl_->world->removeConstraint(c);
        delete c;
        j.native_ = nullptr;
    }
    v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}

/* [SECTION] sync: components and transforms -> Bullet */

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
    Rigidbody* rbc = c.attachedRigidbody();
    BodyProxy* attached = rbc ? rbc->proxy_ : nullptr;
    const bool trigger = c.isTrigger;
    BodyProxy* wantHost = trigger ? nullptr : attached;
    const ShapeKey key = KeyOf(c);
    const bool reshaped = !(key == p.key) || !p.shape;
    const int layer = c.gameObject().layer();

    // Re-home the collider when its body, trigger flag or shape changed.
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
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (trigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            p.object->setCollisionFlags(flags);
            p.object->setActivationState(DISABLE_DEACTIVATION);
            btTransform tr;
            p.lastPos = c.worldCenter();
            p.lastRot = c.transform().rotation();
            tr.setOrigin(ToBt(p.lastPos));
            tr.setRotation(ToBt(p.lastRot));
            p.object->setWorldTransform(tr);
            world->addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        return;
    }
    if (p.object) {
        // Static or trigger volume following its transform.
        const Vector3 pos = c.worldCenter();
        const Quaternion rot = c.transform().rotation();
        if (Differs(pos, p.lastPos) || Differs(rot, p.lastRot)) {
            btTransform tr;
            tr.setOrigin(ToBt(pos));
            tr.setRotation(ToBt(rot));
            p.object->setWorldTransform(tr);
            // A moving static collider (a door) counts as kinematic: it wakes what it touches.
            if (!p.trigger) {
                p.object->setCollisionFlags((p.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                            btCollisionObject::CF_KINEMATIC_OBJECT);
                wakeAround(*p.object);
            }
            world->updateSingleAabb(p.object.get());
            p.lastPos = pos;
            p.lastRot = rot;
        }
    }
}

void PhysicsWorld::Impl::rebuildCompound(BodyProxy& b) {
    const bool was = b.inWorld;
    if (was) removeBodyFromWorld(b);
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    const Transform& bt = b.rb->transform();
    const Vector3 bodyPos = bt.position();
    const Quaternion inv = glm::inverse(bt.rotation());
    int index = 0;
    for (ColliderProxy* c : b.children) {
        const Vector3 lp = inv * (c->collider->worldCenter() - bodyPos);
        const Quaternion lr = inv * c->collider->transform().rotation();
        btTransform tr;
        tr.setOrigin(ToBt(lp));
        tr.setRotation(ToBt(lr));
        b.compound->addChildShape(tr, c->shape.get());
        c->childIndex = index++;
        c->lastLocalPos = lp;
        c->lastLocalRot = lr;
    }
    b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                                 : static_cast<btCollisionShape*>(b.compound.get()));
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
    if (b.shapeDirty) rebuildCompound(b);
    // Child colliders that moved relative to the body (bones, re-placed parts).
    for (ColliderProxy* c : b.children) {
        const Transform& t = rb.transform();
        const Quaternion inv = glm::inverse(t.rotation());
        const Vector3 lp = inv * (c->collider->worldCenter() - t.position());
        const Quaternion lr = inv * c->collider->transform().rotation();
        if (Differs(lp, c->lastLocalPos) || Differs(lr, c->lastLocalRot)) {
            btTransform tr;
            tr.setOrigin(ToBt(lp));
            tr.setRotation(ToBt(lr));
            b.compound->updateChildTransform(c->childIndex, tr, true);
            c->lastLocalPos = lp;
            c->lastLocalRot = lr;
            if (b.inWorld) world->updateSingleAabb(&body);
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
        b.kinematic = kinematic;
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

    const Vector3 pos = rb.transform().position();
    const Quaternion rot = rb.transform().rotation();
    if (kinematic) {
        const btTransform& cur = body.getWorldTransform();
        btTransform tr;
        tr.setOrigin(ToBt(pos));
        tr.setRotation(ToBt(rot));
        if (dt > 0.0f) body.setLinearVelocity((tr.getOrigin() - cur.getOrigin()) / dt);
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        world->updateSingleAabb(&body);
        b.prevPos = b.currPos;
        b.prevRot = b.currRot;
        b.currPos = pos;
        b.currRot = rot;
        return;
    }
    // Something moved the transform since the last step: the body jumps there.
    if (!b.written || Differs(pos, b.writtenPos) || Differs(rot, b.writtenRot)) {
        btTransform tr;
        tr.setOrigin(ToBt(pos));
        tr.setRotation(ToBt(rot));
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        body.activate(true);
        world->updateSingleAabb(&body);
        b.prevPos = b.currPos = pos;
        b.prevRot = b.currRot = rot;
    }
    if (dt > 0.0f) {
        if (rb.drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + rb.drag * dt)));
        if (rb.angularDrag > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag * dt)));
    }
}

void PhysicsWorld::Impl::sync(float dt) {
    for (auto& p : colliders) syncCollider(*p);
    for (auto& b : bodies) syncBody(*b, dt);
    syncCharacterJoints();
    retired.clear();  // every compound now holds only live shapes
    dirty = false;
}

/* [SECTION] joints */

void PhysicsWorld::Impl::applySprings(float dt) {
    for (SpringJoint* j : springs) {
        Rigidbody* ra = j->body();
        Rigidbody* rbB = j->connectedBody.get();
        BodyProxy* a = ra ? ra->proxy_ : nullptr;
        BodyProxy* b = rbB ? rbB->proxy_ : nullptr;
        if (!a || (rbB && !b)) continue;
        if (b && !j->enableCollision) {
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
        float stretch = 0.0f;
        if (dist > j->maxDistance)
            stretch = dist - j->maxDistance;
        else if (dist < j->minDistance)
            stretch = dist - j->minDistance;
        if (dist < 1e-6f) continue;
        const btVector3 n = d / dist;
        btRigidBody& A = *a->body;
        const float invA = a->kinematic ? 0.0f : A.getInvMass();
        const float invB = (b && !b->kinematic) ? b->body->getInvMass() : 0.0f;
        if (invA + invB <= 0.0f) continue;
        const float meff = 1.0f / (invA + invB);
        const btVector3 va = A.getVelocityInLocalPoint(pa - A.getCenterOfMassPosition());
        const btVector3 vb =
            b ? b->body->getVelocityInLocalPoint(pb - b->body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
        const float u = (vb - va).dot(n);
        // Implicit step of a damped spring: stable for stiff springs at the fixed step.
        const float k = j->spring / meff, c = j->damper / meff;
        const float u2 = (u - dt * k * stretch) / (1.0f + dt * c + dt * dt * k);
        const float du = u2 - u;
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

void PhysicsWorld::Impl::dropJointsOf(BodyProxy& b) {
    for (CharacterJoint* j : characterJoints) {
        if (!j->native_) continue;
        if (j->builtA_ == b.rb || j->builtB_ == b.rb) {
            auto* c = static_cast<btTypedConstraint*>(j->native_);
            world->removeConstraint(c);
            delete c;
            j->native_ = nullptr;
        }
    }
}

void PhysicsWorld::Impl::syncCharacterJoints() {
    for (CharacterJoint* j : characterJoints) {
        Rigidbody* ra = j->body();
        Rigidbody* rbB = j->connectedBody.get();
        if (j->native_ && (ra != j->builtA_ || rbB != j->builtB_)) {
            auto* c = static_cast<btTypedConstraint*>(j->native_);
            world->removeConstraint(c);
            delete c;
            j->native_ = nullptr;
        }
        if (j->native_ || !ra || !rbB || !ra->proxy_ || !rbB->proxy_ || ra == rbB) continue;
        BodyProxy* a = ra->proxy_;
        BodyProxy* b = rbB->proxy_;
        if (!a->inWorld || !b->inWorld) continue;
        const btTransform& ta = a->body->getWorldTransform();
        const btTransform& tb = b->body->getWorldTransform();
        const btVector3 pivot = ToBt(j->transform().TransformPoint(j->anchor));
        btTransform frameA;
        frameA.setIdentity();
        frameA.setOrigin(ta.inverse() * pivot);
        const btTransform frameB = tb.inverse() * ta * frameA;
        auto* c = new btConeTwistConstraint(*a->body, *b->body, frameA, frameB);
        const float twist = std::max(std::abs(j->lowTwistLimit), std::abs(j->highTwistLimit));
        const float softness = j->swingLimitSpring.spring > 0.0f ? 0.8f : 1.0f;
        c->setLimit(j->swing2Limit * math::kDeg2Rad, j->swing1Limit * math::kDeg2Rad, twist * math::kDeg2Rad, softness);
        world->addConstraint(c, !j->enableCollision);
        j->native_ = c;
        j->builtA_ = ra;
        j->builtB_ = rbB;
    }
}

/* [SECTION] after the step */

void PhysicsWorld::Impl::writeBack() {
    // Parents before children: writing a parent moves its children's world
    // poses, so bodies nested in bodies (ragdoll bones) are written after it.
    struct Pending {
        BodyProxy* b;
        int depth;
    };
    std::vector<Pending> order;
    order.reserve(bodies.size());
    for (auto& bp : bodies) {
        if (!bp->inWorld || bp->kinematic) continue;
        int depth = 0;
        for (const Transform* t = bp->rb->transform().parent(); t; t = t->parent()) ++depth;
        order.push_back({bp.get(), depth});
    }
    std::stable_sort(order.begin(), order.end(), [](const Pending& a, const Pending& b) { return a.depth < b.depth; });
    for (const Pending& p : order) {
        BodyProxy& b = *p.b;
        if (!b.body->isActive() && b.written) continue;
        const btTransform& tr = b.body->getWorldTransform();
        Transform& t = b.rb->transform();
        t.setPosition(FromBt(tr.getOrigin()));
        if (!b.rb->freezeRotation()) t.setRotation(FromBt(tr.getRotation()));
    }
    for (const Pending& p : order) {
        BodyProxy& b = *p.b;
        Transform& t = b.rb->transform();
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        b.written = true;
        b.prevPos = b.currPos;
        b.prevRot = b.currRot;
        b.currPos = b.writtenPos;
        b.currRot = b.writtenRot;
    }
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    const PhysicsNode* n = NodeOf(o);
    if (!n) return nullptr;
    if (!n->isBody) return static_cast<const ColliderProxy*>(n)->collider;
    const auto* b = static_cast<const BodyProxy*>(n);
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) {
        return b->children.size() == 1 ? b->children[0]->collider : nullptr;
    }
    return b->children[static_cast<size_t>(childIndex)]->collider;
}

void PhysicsWorld::Impl::collidersOf(const btCollisionObject* o, std::vector<uint64_t>& out) const {
    const PhysicsNode* n = NodeOf(o);
    if (!n) return;
    if (!n->isBody) {
        out.push_back(static_cast<const ColliderProxy*>(n)->collider->instanceId());
        return;
    }
    for (const ColliderProxy* c : static_cast<const BodyProxy*>(n)->children) out.push_back(c->collider->instanceId());
}

bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const PhysicsNode* na = NodeOf(a);
    const PhysicsNode* nb = NodeOf(b);
    if (!na || !nb) return false;
    if (na->attached && na->attached == nb->attached) return false;  // parts of one body
    if (na->trigger || nb->trigger) {
        if (!na->attached && !nb->attached) return false;  // two static volumes never meet
    } else {
        const bool dynA = na->isBody && !static_cast<const BodyProxy*>(na)->kinematic;
        const bool dynB = nb->isBody && !static_cast<const BodyProxy*>(nb)->kinematic;
        if (!dynA && !dynB) return false;
    }
    if (!jointIgnored.empty() && na->attached && nb->attached) {
        const BodyProxy* x = na->attached;
        const BodyProxy* y = nb->attached;
        if (jointIgnored.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x))) return false;
    }
    if (!ignored.empty()) {
        std::vector<uint64_t> ca, cb;
        collidersOf(a, ca);
        collidersOf(b, cb);
        for (uint64_t x : ca)
            for (uint64_t y : cb)
                if (ignored.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x))) return false;
    }
    return true;
}

void PhysicsWorld::Impl::deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    Collider* s = self.get();
    Collider* o = other.get();
    if (!s || !o) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : s->gameObject().components()) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        Collider* oc = other.get();
        if (!c || !oc) continue;
        if (enter)
            c->OnTriggerEnter(*oc);
        else
            c->OnTriggerExit(*oc);
    }
}

void PhysicsWorld::Impl::exitsOf(Collider& c) {
    std::vector<Overlap> gone;
    for (auto it = overlaps.begin(); it != overlaps.end();) {
        if (it->second.a.get() == &c || it->second.b.get() == &c) {
            gone.push_back(it->second);
            it = overlaps.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& o : gone) {
        deliver(o.a, o.b, false);
        deliver(o.b, o.a, false);
    }
}

void PhysicsWorld::Impl::updateTriggers() {
    std::map<std::pair<uint64_t, uint64_t>, Overlap> now;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!NodeOf(a)->trigger && !NodeOf(b)->trigger) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0.0f) continue;
            Collider* ca = colliderOf(a, pt.m_index0);
            Collider* cb = colliderOf(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (!ca->isTrigger && !cb->isTrigger) continue;
            // The trigger first, so its own object hears of the contact first.
            if (!ca->isTrigger) std::swap(ca, cb);
            now.emplace(PairKey(*ca, *cb), Overlap{Ref<Collider>(ca), Ref<Collider>(cb)});
        }
    }
    std::vector<Overlap> exits, enters;
    for (auto& [key, o] : overlaps)
        if (!now.count(key)) exits.push_back(o);
    for (auto& [key, o] : now)
        if (!overlaps.count(key)) enters.push_back(o);
    overlaps = std::move(now);
    for (auto& o : exits) {
        deliver(o.a, o.b, false);
        deliver(o.b, o.a, false);
    }
    for (auto& o : enters) {
        // A handler may have disabled one of the two meanwhile (its exit is out already).
        Collider* a = o.a.get();
        Collider* b = o.b.get();
        if (!a || !b || !overlaps.count(PairKey(*a, *b))) continue;
        deliver(o.a, o.b, true);
        if (overlaps.count(PairKey(*a, *b))) deliver(o.b, o.a, true);
    }
}

/* [SECTION] queries */

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* w;
    unsigned mask;
    bool triggers = true;
    Collider* hit = nullptr;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl* impl, unsigned m)
        : ClosestRayResultCallback(from, to), w(impl), mask(m) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = w->colliderOf(r.m_collisionObject, childIndex);
        if (!c) return m_closestHitFraction;
        const int layer = c->gameObject().layer();
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return m_closestHitFraction;
        if (!triggers && c->isTrigger) return m_closestHitFraction;
        hit = c;
        child = childIndex;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
// Bullet's fast convex ray test is off by up to a few millimetres; the exact
// entry point into the shape that it found replaces its estimate. Ray in the
// shape's local frame; false when the exact test disagrees (Bullet's result stays).
bool ExactEntry(const ShapeKey& k, const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n) {
    switch (static_cast<Collider::Kind>(k.kind)) {
        case Collider::Kind::Box: {
            const float half[3] = {k.a, k.b, k.c};
            float tmin = 0.0f, tmax = maxT;
            int axis = -1;
            float sign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < 1e-12f) {
                    if (o[i] < -half[i] || o[i] > half[i]) return false;
                    continue;
                }
                float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
                float s = -1.0f;
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1.0f;
                }
                if (t0 > tmin) {
                    tmin = t0;
                    axis = i;
                    sign = s;
                }
                tmax = std::min(tmax, t1);
                if (tmin > tmax) return false;
            }
            if (axis < 0) return false;  // starts inside
            t = tmin;
            n = btVector3(0, 0, 0);
            n[axis] = sign;
            return true;
        }
        case Collider::Kind::Sphere: {
            const float b = o.dot(d), c = o.dot(o) - k.a * k.a;
            const float disc = b * b - c;
            if (c < 0.0f || disc < 0.0f) return false;
            t = -b - std::sqrt(disc);
            if (t < 0.0f || t > maxT) return false;
            n = (o + d * t).normalized();
            return true;
        }
        case Collider::Kind::Capsule: {
            const int axis = static_cast<int>(k.c);
            const float r = k.a, h = k.b * 0.5f;
            float best = maxT + 1.0f;
            btVector3 bestN;
            // Side of the cylinder between the caps.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float a2 = d[u] * d[u] + d[v] * d[v];
            if (a2 > 1e-12f) {
                const float b = o[u] * d[u] + o[v] * d[v];
                const float c = o[u] * o[u] + o[v] * o[v] - r * r;
                const float disc = b * b - a2 * c;
                if (disc >= 0.0f) {
                    const float tc = (-b - std::sqrt(disc)) / a2;
                    const float along = o[axis] + d[axis] * tc;
                    if (tc >= 0.0f && along >= -h && along <= h) {
                        best = tc;
                        bestN = o + d * tc;
                        bestN[axis] = 0.0f;
                    }
                }
            }
            // The two end spheres.
            for (float end : {-h, h}) {
                btVector3 oc = o;
                oc[axis] -= end;
                const float b = oc.dot(d), c = oc.dot(oc) - r * r;
                const float disc = b * b - c;
                if (disc < 0.0f) continue;
                const float ts = -b - std::sqrt(disc);
                if (ts >= 0.0f && ts < best) {
                    best = ts;
                    bestN = oc + d * ts;
                }
            }
            if (best > maxT) return false;
            t = best;
            n = bestN.normalized();
            return true;
        }
    }
    return false;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           unsigned layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    if (w.dirty) w.sync(0.0f);
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return false;
    const float dist = std::min(maxDistance, 1e6f);
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(from, to, &w, layerMask);
    cb.triggers = triggers == QueryTriggerInteraction::Collide;
    w.world->rayTest(from, to, cb);
    const bool found = cb.hasHit() && cb.hit;
    if (found) {
        hit.collider = cb.hit;
        hit.gameObject = &cb.hit->gameObject();
        hit.rigidbody = cb.hit->attachedRigidbody();
        hit.point = FromBt(cb.m_hitPointWorld);
        hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit.distance = cb.m_closestHitFraction * dist;
        // Exact entry point into the shape hit.
        if (const ColliderProxy* p = cb.hit->proxy_; p && p->shape) {
            btTransform pose;
            if (p->object)
                pose = p->object->getWorldTransform();
            else if (p->host && p->childIndex >= 0)
                pose = p->host->body->getWorldTransform() * p->host->compound->getChildTransform(p->childIndex);
            else
                pose = cb.m_collisionObject->getWorldTransform();
            const btTransform inv = pose.inverse();
            const btVector3 lo = inv * from;
            const btVector3 ld = inv.getBasis() * ToBt(dir);
            float t = 0.0f;
            btVector3 ln;
            if (ExactEntry(p->key, lo, ld, dist * 1.001f, t, ln) && std::abs(t - hit.distance) < 0.05f && t <= dist) {
                hit.distance = t;
                hit.point = origin + dir * t;
                hit.normal = FromBt(pose.getBasis() * ln);
            }
        }
    }
    if (recordRays) w.rays.push_back(RayRecord{origin, found ? hit.point : origin + dir * dist, found});
    return found;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& w = *impl_;
    const auto key = PairKey(a, b);
    const bool changed = ignore ? w.ignored.insert(key).second : w.ignored.erase(key) > 0;
    if (!changed) return;
    // Drop the existing pairs of both so the filter is asked again.
    auto clean = [&](Collider& c) {
        ColliderProxy* p = c.proxy_;
        if (!p) return;
        btCollisionObject* o =
            p->object ? p->object.get() : (p->host && p->host->inWorld ? p->host->body.get() : nullptr);
        if (o && o->getBroadphaseHandle())
            w.world->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), w.dispatcher.get());
        if (o) o->activate(true);
    };
    clean(a);
    clean(b);
}

/* [SECTION] debug view */

void PhysicsWorld::addDebugSource(std::function<void(DebugLines&)> source) {
    impl_->debugSources.push_back(std::move(source));
}

namespace {
void AddCircle(DebugLines& out, const Vector3& c, const Vector3& u, const Vector3& v, float r, Color col,
               DebugLine::Kind kind) {
    constexpr int n = 16;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2.0f * math::kPi * static_cast<float>(i) / n;
        const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / n;
        out.push_back(
            {c + (u * std::cos(a0) + v * std::sin(a0)) * r, c + (u * std::cos(a1) + v * std::sin(a1)) * r, col, kind});
    }
}
}  // namespace

DebugLines PhysicsWorld::debugLines() const {
    DebugLines out;
    const Color solid{0.2f, 1.0f, 0.2f, 1.0f};
    const Color trig{1.0f, 0.6f, 0.1f, 1.0f};
    for (auto& p : impl_->colliders) {
        const Collider& c = *p->collider;
        if (!p->shape) continue;
        const auto kind = c.isTrigger ? DebugLine::Kind::Trigger : DebugLine::Kind::Collider;
        const Color col = c.isTrigger ? trig : solid;
        const Vector3 o = c.worldCenter();
        const Quaternion r = c.transform().rotation();
        const ShapeKey& k = p->key;
        switch (c.kind()) {
            case Collider::Kind::Box: {
                Vector3 corner[8];
                for (int i = 0; i < 8; ++i)
                    corner[i] = o + r * Vector3((i & 1) ? k.a : -k.a, (i & 2) ? k.b : -k.b, (i & 4) ? k.c : -k.c);
                for (int i = 0; i < 8; ++i)
                    for (int bit = 1; bit < 8; bit <<= 1)
                        if (!(i & bit)) out.push_back({corner[i], corner[i | bit], col, kind});
                break;
            }
            case Collider::Kind::Sphere:
                AddCircle(out, o, r * Vector3(1, 0, 0), r * Vector3(0, 1, 0), k.a, col, kind);
                AddCircle(out, o, r * Vector3(0, 1, 0), r * Vector3(0, 0, 1), k.a, col, kind);
                AddCircle(out, o, r * Vector3(1, 0, 0), r * Vector3(0, 0, 1), k.a, col, kind);
                break;
            case Collider::Kind::Capsule: {
                const int axis = static_cast<int>(k.c);
                Vector3 along(0.0f), u(0.0f), v(0.0f);
                along[axis] = 1;
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                along = r * along;
                u = r * u;
                v = r * v;
                const Vector3 top = o + along * (k.b * 0.5f), bottom = o - along * (k.b * 0.5f);
                AddCircle(out, top, u, v, k.a, col, kind);
                AddCircle(out, bottom, u, v, k.a, col, kind);
                for (const Vector3& side : {u, -u, v, -v})
                    out.push_back({bottom + side * k.a - along * k.a, top + side * k.a + along * k.a, col, kind});
                break;
            }
        }
    }
    for (auto& ray : impl_->rays)
        out.push_back({ray.from, ray.to, ray.hit ? Color{1, 0.1f, 0.1f, 1} : Color{0.6f, 0.6f, 1, 1},
                       ray.hit ? DebugLine::Kind::RayHit : DebugLine::Kind::Ray});
    for (auto& source : impl_->debugSources) source(out);
    return out;
}

}  // namespace vex
