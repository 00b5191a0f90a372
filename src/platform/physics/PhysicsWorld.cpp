// The physics world: Bullet behind the collider, body and joint components,
// the fixed step, and the registration of components while they are live.
// Shapes, sync, joints, triggers, queries and the debug view have their own
// files next to this one.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SpringJoint.h"

namespace vex {

PhysicsWorld* FindWorld(const Component& c) { return c.gameObject().engine().findSystem<PhysicsWorld>(); }

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Bullet's pools hold 4096 contact manifolds (about 800 bytes each) and as many collision
    // algorithms by default: about 4 MB written when a world is made, a third of a headless
    // start's page faults. A scene has a few hundred pairs near each other at most; past the
    // pools Bullet allocates a pair's algorithm and manifold on its own when the pair is made.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = MakeDispatcher(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    // A step refreshes the bounds of active objects only; static colliders sleep (as Bullet's
    // own static bodies do) and have theirs refreshed by the sync when they move.
    world->setForceUpdateAllAabbs(false);
    filter = MakePairFilter(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : characterJoints) {
        dropConstraint(*j);
        j->joint->proxy_ = nullptr;
    }
    for (auto& p : colliders) {
        if (p->object) world->removeCollisionObject(p->object.get());
        p->collider->proxy_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        b->rb->proxy_ = nullptr;
    }
    ++g_bodyRegistrations;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld* PhysicsWorld::nativeWorld() const { return impl_->world.get(); }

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

namespace {
// Moving objects (bodies, and the triggers they carry) past which pairs are
// searched once per step, the moving set's tree against itself and against the
// resting set, rather than by one tree query per object each time it moves.
// The per-object queries are cheaper for a few movers and grow faster than
// their count for many in a crowd (soldiers close together); both find the
// same pairs before the narrow phase. The steps set no static collider's
// bounds, so Bullet keeps those in its resting set and the moving set holds
// the movers (and the static triggers, which stay awake).
constexpr int kMoversForOnePairSearch = 256;
}  // namespace

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    w.sync(dt);
    w.applySprings(dt);
    auto& tree = static_cast<btDbvtBroadphase&>(*w.broadphase);
    tree.m_deferedcollide = tree.m_sets[0].m_leaves > kMoversForOnePairSearch;
    w.world->stepSimulation(dt, 0, dt);
    w.lastStepTime = engine_.time().fixedTime;
    w.writeBack();
    w.updateTriggers();
}

/* registration */

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->transform = &c.transform();
    p->owner = &c.gameObject();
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
    b->compound = std::make_unique<btCompoundShape>(false, 4);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->empty.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<PhysicsNode*>(b.get()));
    b->bodyTag = g_nextBodyTag++ & 0x3fffffff;
    TagObject(*b->body, *b);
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
    impl_->writeOrderDirty = true;
    ++g_bodyRegistrations;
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
        if (c->attached == b) {
            c->attached = nullptr;
            if (c->object) TagObject(*c->object, *c);
        }
    w.removeBodyFromWorld(*b);
    for (auto it = w.jointIgnored.begin(); it != w.jointIgnored.end();)
        it = (it->first == b || it->second == b) ? w.jointIgnored.erase(it) : std::next(it);
    rb.proxy_ = nullptr;
    w.bodies.erase(std::remove_if(w.bodies.begin(), w.bodies.end(), [&](auto& q) { return q.get() == b; }),
                   w.bodies.end());
    w.dirty = true;
    w.writeOrderDirty = true;
    ++g_bodyRegistrations;
}

void PhysicsWorld::add(SpringJoint& j) {
    auto& v = impl_->springs;
    if (std::none_of(v.begin(), v.end(), [&](const Impl::Spring& s) { return s.joint == &j; }))
        v.push_back(Impl::Spring{&j});
}
void PhysicsWorld::remove(SpringJoint& j) {
    auto& v = impl_->springs;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Impl::Spring& s) { return s.joint == &j; }), v.end());
}
void PhysicsWorld::add(CharacterJoint& j) {
    if (j.proxy_) return;
    auto p = std::make_unique<JointProxy>();
    p->joint = &j;
    j.proxy_ = p.get();
    impl_->characterJoints.push_back(std::move(p));
    impl_->dirty = true;
}
void PhysicsWorld::remove(CharacterJoint& j) {
    JointProxy* p = j.proxy_;
    if (!p) return;
    impl_->dropConstraint(*p);
    j.proxy_ = nullptr;
    auto& v = impl_->characterJoints;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& q) { return q.get() == p; }), v.end());
}

}  // namespace vex
