// Bare Bullet and bare Detour on the benchmark's map (see BareAnchors.h).
#include "BareAnchors.h"

#include <algorithm>
#include <cmath>

namespace bare {

namespace {

// Drives Bullet and Detour directly, so that the engine's figures have something to be divided by.
// BulletMap turns a Layout into collision objects, and its Step moves them and compares trigger
// contacts with those of the step before; DetourAgents keeps a path corridor per agent and plans
// again near the end of a route leg. The two classes share no state. In the Bullet half, the user
// index holds the soldier's id and the second user index one of these kinds. The filter, the
// dispatcher and the contact scan read those tags, so set them before adding an object to the
// world, which may already test pairs.
constexpr int kStatic = 0, kBody = 1, kTrigger = 2;

// Parts of one soldier never meet; the rest as Bullet decides.
struct SoldierFilter : btOverlapFilterCallback {
    // An installed callback replaces Bullet's own group and mask test. Static objects carry id -1,
    // so the check for >= 0 keeps them from counting as one soldier. Body 3 and trigger 3 are
    // refused by the first test, two boxes by the second, while body 3 against trigger 4 or the
    // floor passes.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex() >= 0 && a->getUserIndex() == b->getUserIndex()) return false;
        return a->getUserIndex2() != kStatic || b->getUserIndex2() != kStatic;
    }
};

// Trigger volumes are examined even against static boxes and sleeping bodies.
struct TriggerDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // The stock test turns a pair down when neither object is active; a pair with a trigger
    // bypasses that.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getUserIndex2() == kTrigger || b->getUserIndex2() == kTrigger) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// The yaw is in degrees about the vertical axis and is converted to the radians Bullet takes, so
// 90 becomes half of pi.
btTransform Pose(float x, float y, float z, float yawDeg = 0.0f) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(x, y, z));
    t.setRotation(btQuaternion(btVector3(0, 1, 0), yawDeg * SIMD_PI / 180.0f));
    return t;
}

}  // namespace

BulletMap::BulletMap(const benchmap::Layout& layout) {
    using namespace benchmap;
    // The world keeps plain pointers to these helpers and does not own them. They are declared
    // before world_ in the class, so they are destroyed after it; keep that order.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<TriggerDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    filter_ = std::make_unique<SoldierFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());

    // The world stores only the raw pointer, and statics_ owns the object. Moving the unique_ptr
    // leaves the object's address unchanged.
    auto addStatic = [&](btCollisionShape* shape, const btTransform& pose) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(pose);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setUserIndex(-1);
        o->setUserIndex2(kStatic);
        world_->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        statics_.push_back(std::move(o));
    };
    // Box shapes take half lengths. A floor of side 100 gives 50 by 0.5 by 50, and centring it at
    // -0.5 puts its top at height 0.
    shapes_.push_back(std::make_unique<btBoxShape>(btVector3(layout.floorSide * 0.5f, 0.5f, layout.floorSide * 0.5f)));
    addStatic(shapes_.back().get(), Pose(0, -0.5f, 0));
    for (const Box& b : layout.boxes) {
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(b.sizeX * 0.5f, 1.0f, b.sizeZ * 0.5f)));
        addStatic(shapes_.back().get(), Pose(b.x, 1.0f, b.z, b.yawDeg));
    }
    // Bullet's capsule height leaves out the two round caps: 1.8 - 2 * 0.3 = 1.2. One capsule and
    // one sphere serve all soldiers.
    shapes_.push_back(std::make_unique<btCapsuleShape>(kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius));
    btCollisionShape* capsule = shapes_.back().get();
    shapes_.push_back(std::make_unique<btSphereShape>(kTriggerRadius));
    btCollisionShape* sphere = shapes_.back().get();
    int id = 0;
    for (auto [x, z] : layout.soldiers) {
        // The capsule sits above the body's origin (its feet), as in the game.
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(Pose(0, kCapsuleCenterY, 0), capsule);
        btVector3 inertia(0, 0, 0);
        compound->calculateLocalInertia(1.0f, inertia);
        // Without a motion state, Step reads the pose straight from the body.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(Pose(x, 0.0f, z));
        // No turning on any axis, so that contacts cannot topple the capsule.
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setUserIndex(id);
        body->setUserIndex2(kBody);
        world_->addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // The body holds only a pointer to its compound, so the shape has to live on in shapes_.
        shapes_.push_back(std::move(compound));
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(sphere);
        // The trigger is placed by code, not by forces, and reports contacts without pushing
        // anyone.
        trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger->setActivationState(DISABLE_DEACTIVATION);
        // The offset is applied in the body's space: a body at (10, 0, 20) without yaw has its
        // trigger at (10, 1, 19.4).
        trigger->setWorldTransform(body->getWorldTransform() * Pose(0, kTriggerY, kTriggerZ));
        trigger->setUserIndex(id);
        trigger->setUserIndex2(kTrigger);
        world_->addCollisionObject(trigger.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        bodies_.push_back(std::move(body));
        triggers_.push_back(std::move(trigger));
        ++id;
    }
    poses_.resize(bodies_.size());
}

BulletMap::~BulletMap() {
    // The object lists are declared after world_ and so are freed before it. Taking the objects
    // out first keeps the world from holding pointers to freed memory.
    for (auto& t : triggers_) world_->removeCollisionObject(t.get());
    for (auto& b : bodies_) world_->removeRigidBody(b.get());
    for (auto& s : statics_) world_->removeCollisionObject(s.get());
}

// Contacts are found inside stepSimulation, before it moves the bodies. The list compared here
// therefore belongs to the poses at the start of the step; the trigger poses written below count
// in the next one.
void BulletMap::Step() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        float vx, vz;
        benchmap::WalkVelocity(static_cast<int>(i), step_, vx, vz);
        btRigidBody& b = *bodies_[i];
        // The vertical speed is kept, so that gravity goes on acting on the body.
        b.setLinearVelocity(btVector3(vx, b.getLinearVelocity().y(), vz));
        // Setting a velocity does not wake a sleeping body, so it is woken here.
        b.activate(true);
    }
    ++step_;
    // With zero substeps Bullet takes exactly one step of the given length, without saving up time
    // or interpolating.
    world_->stepSimulation(benchmap::kStep, 0, benchmap::kStep);
    const btTransform offset = Pose(0, benchmap::kTriggerY, benchmap::kTriggerZ);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        poses_[i] = bodies_[i]->getWorldTransform();
        triggers_[i]->setWorldTransform(poses_[i] * offset);
        world_->updateSingleAabb(triggers_[i].get());
    }
    // Trigger contacts now, against the last step's: what began and what ended.
    now_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex2() != kTrigger && b->getUserIndex2() != kTrigger) continue;
        // A manifold can hold points that are still slightly apart. Only a distance of zero or
        // less counts as touching, and one such point is enough.
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.0f) {
                // Ordering the two addresses gives a pair the same key whichever object Bullet
                // names first.
                now_.emplace_back(std::min<const void*>(a, b), std::max<const void*>(a, b));
                break;
            }
    }
    std::sort(now_.begin(), now_.end());
    // Walks two sorted lists side by side; touching_ is sorted because it was the previous now_.
    // With A and C before and B and C now, A ended, B began and C is passed over, which adds 2
    // events.
    size_t i = 0, j = 0;
    while (i < now_.size() || j < touching_.size()) {
        if (j == touching_.size() || (i < now_.size() && now_[i] < touching_[j])) {
            ++events_, ++i;  // began
        } else if (i == now_.size() || touching_[j] < now_[i]) {
            ++events_, ++j;  // ended
        } else {
            ++i, ++j;
        }
    }
    // Swapping keeps both buffers' storage; the old list is cleared before the next scan.
    std::swap(now_, touching_);
}

// The default ray filter lets through all that was added here, so trigger spheres count as hits
// too.
bool BulletMap::Raycast(const btVector3& from, const btVector3& to) const {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world_->rayTest(from, to, cb);
    return cb.hasHit();
}

// Needs a route for every start, and starts within 1 m sideways and 2.5 m in height of the mesh,
// since the extents are half sizes. The mesh is borrowed and must outlive this object.
DetourAgents::DetourAgents(const dtNavMesh* mesh, const std::vector<std::vector<float>>& starts,
                           const std::vector<std::vector<std::vector<float>>>& routes, float speed, float stop)
    : speed_(speed), stop_(stop) {
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh, 2048);
    const float ext[3] = {1.0f, 2.5f, 1.0f};
    for (size_t i = 0; i < starts.size(); ++i) {
        auto a = std::make_unique<Agent>();
        a->corridor.init(256);
        a->route = routes[i];
        dtPolyRef ref = 0;
        float p[3];
        query_->findNearestPoly(starts[i].data(), ext, &filter_, &ref, p);
        a->corridor.reset(ref, p);
        std::copy(p, p + 3, a->pose);
        agents_.push_back(std::move(a));
    }
}

DetourAgents::~DetourAgents() { dtFreeNavMeshQuery(query_); }

// Takes the next patrol point and moves the index on before searching, wrapping from 3 to 0 on a
// route of four. After a failed search hasPath stays false, so the next Step tries the following
// point instead of the same one.
void DetourAgents::plan(Agent& a) {
    const float ext[3] = {5.0f, 5.0f, 5.0f};
    const std::vector<float>& target = a.route[a.next];
    a.next = (a.next + 1) % a.route.size();
    dtPolyRef endRef = 0;
    float end[3];
    a.hasPath = false;
    // Detour reports success with a zero reference when no polygon lies in the box, hence both
    // checks.
    if (dtStatusFailed(query_->findNearestPoly(target.data(), ext, &filter_, &endRef, end)) || !endRef) return;
    dtPolyRef polys[256];
    int n = 0;
    ++pathSearches;
    const dtStatus st =
        query_->findPath(a.corridor.getFirstPoly(), endRef, a.corridor.getPos(), end, &filter_, polys, &n, 256);
    if (dtStatusFailed(st) || n == 0) return;
    // When the target cannot be reached, the path ends at the nearest polygon found, so the end
    // point is pulled onto that polygon.
    if (polys[n - 1] != endRef) query_->closestPointOnPoly(polys[n - 1], end, end, nullptr);
    a.corridor.setCorridor(end, polys, n);
    a.hasPath = true;
}

void DetourAgents::Step(float dt) {
    constexpr int kMax = 32;
    float verts[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef refs[kMax];
    for (auto& ap : agents_) {
        Agent& a = *ap;
        auto corners = [&] {
            if (!a.hasPath) return 0;
            ++cornerSearches;
            return a.corridor.findCorners(verts, flags, refs, kMax, query_, &filter_);
        };
        int n = corners();
        const float* pos = a.corridor.getPos();
        // Adds up the legs from the agent through its corners: 3 m and then 4 m give 7. With no
        // corners it stays 0, which also leads to a new plan.
        float remaining = 0.0f;
        float from[3] = {pos[0], pos[1], pos[2]};
        for (int i = 0; i < n; ++i) {
            remaining += dtVdist(from, &verts[i * 3]);
            dtVcopy(from, &verts[i * 3]);
        }
        if (!a.hasPath || remaining <= stop_) {
            plan(a);
            n = corners();
        }
        // No path or no corner: the agent stands still for this step.
        if (n == 0) continue;
        float dir[3];
        dtVsub(dir, &verts[0], pos);
        const float len = dtVlen(dir);
        // Never goes past the first corner. At speed 5 and dt 0.02 the step is 0.1, but only 0.04
        // if the corner is that near. The lower bound on len avoids dividing by zero.
        const float step = std::min(speed_ * dt, len);
        float next[3];
        dtVmad(next, pos, dir, step / std::max(len, 1e-6f));
        a.corridor.movePosition(next, query_, &filter_);  // on the surface, heights included
        dtVcopy(a.pose, a.corridor.getPos());
    }
}

// Returns the number of corners, at most 64, or 0 when an end finds no polygon or there is no
// path. It leaves pathSearches alone, so these queries do not enter the agents' figures.
int DetourAgents::Path(const float* from, const float* to) {
    const float ext[3] = {1.0f, 2.5f, 1.0f};
    const float far[3] = {5.0f, 5.0f, 5.0f};
    dtPolyRef sr = 0, tr = 0;
    float s[3], t[3];
    query_->findNearestPoly(from, ext, &filter_, &sr, s);
    query_->findNearestPoly(to, far, &filter_, &tr, t);
    if (!sr || !tr) return 0;
    dtPolyRef polys[256];
    int n = 0;
    query_->findPath(sr, tr, s, t, &filter_, polys, &n, 256);
    if (n == 0) return 0;
    if (polys[n - 1] != tr) query_->closestPointOnPoly(polys[n - 1], t, t, nullptr);
    float corners[64 * 3];
    int nc = 0;
    query_->findStraightPath(s, t, polys, n, corners, nullptr, nullptr, &nc, 64);
    return nc;
}

}  // namespace bare
