// Queries against the world: ray casts (with the exact entry point into the
// shape hit) and ignored collider pairs.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace vex {

namespace {
// Narrows Bullet's closest-hit search to colliders the query accepts. A rejected hit returns the
// current closest fraction unchanged, so it does not shorten the ray and colliders behind it can
// still be found.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* w;
    unsigned mask;
    bool triggers = true;
    Collider* hit = nullptr;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl* impl, unsigned m)
        : ClosestRayResultCallback(from, to), w(impl), mask(m) {}
    // Bullet's broadphase filter is bypassed: one body can carry several colliders on different
    // layers, so the choice is made per collider in addSingleResult.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = w->colliderOf(r.m_collisionObject, childIndex);
        if (!c) return m_closestHitFraction;
        const int layer = c->gameObject().layer();
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined. Layer 3 tests mask bit 8.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return m_closestHitFraction;
        if (!triggers && c->isTrigger) return m_closestHitFraction;
        hit = c;
        child = childIndex;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           unsigned layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    // A zero time step makes sync refresh moved objects' bounds itself, as no simulation step
    // follows to do it before the ray test.
    if (w.dirty && !observerQueries) w.sync(0.0f);
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return false;
    // The cap keeps the end point finite when the caller passes infinity.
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
        // The fraction runs along from-to, which is dist long: 0.25 of a 40 unit ray gives 10.
        hit.distance = cb.m_closestHitFraction * dist;
        // Exact entry point into the shape hit.
        if (const ColliderProxy* p = cb.hit->proxy_; p && p->shape) {
            btTransform pose;
            if (p->object)
                pose = p->object->getWorldTransform();
            else if (p->host && p->host->direct)
                pose = p->host->body->getWorldTransform();  // the body holds this shape itself
            else if (p->host && p->childIndex >= 0)
                pose = p->host->body->getWorldTransform() * p->host->compound->getChildTransform(p->childIndex);
            else
                pose = cb.m_collisionObject->getWorldTransform();
            const btTransform inv = pose.inverse();
            const Vector3 lo = FromBt(inv * from);
            const Vector3 ld = FromBt(inv.getBasis() * ToBt(dir));
            float t = 0.0f;
            Vector3 ln;
            // The exact result replaces Bullet's only when the two agree within 0.05; otherwise
            // Bullet's point and normal stay. The search reaches slightly past dist, so t is
            // checked against it again.
            if (ExactEntry(p->key, lo, ld, dist * 1.001f, t, ln) && std::abs(t - hit.distance) < 0.05f && t <= dist) {
                hit.distance = t;
                hit.point = origin + dir * t;
                hit.normal = FromBt(pose.getBasis() * ToBt(ln));
            }
        }
    }
    // A miss is recorded too, ending at the ray's full length.
    if (recordRays) w.rays.push_back(RayRecord{origin, found ? hit.point : origin + dir * dist, found});
    return found;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& w = *impl_;
    const auto key = PairKey(a, b);
    // Repeating a request changes nothing in the set, so the pair cleanup and waking below are
    // skipped.
    const bool changed = ignore ? w.ignored.insert(key).second : w.ignored.erase(key) > 0;
    if (!changed) return;
    // Drop the existing pairs of both so the filter is asked again.
    auto clean = [&](Collider& c) {
        ColliderProxy* p = c.proxy_;
        if (!p) return;
        // A collider has its own object or shares its host's body; a host outside the world yields
        // null.
        btCollisionObject* o =
            p->object ? p->object.get() : (p->host && p->host->inWorld ? p->host->body.get() : nullptr);
        if (o && o->getBroadphaseHandle())
            w.world->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), w.dispatcher.get());
        // Forced, since Bullet otherwise ignores activation of static and kinematic objects.
        if (o) o->activate(true);
    };
    clean(a);
    clean(b);
}

}  // namespace vex
