// Queries against the world: ray casts (with the exact entry point into the
// shape hit) and ignored collider pairs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace vex {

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
// Closest-hit ray through the broadphase's two trees (moving and resting
// objects), nearer boxes first, skipping every box that starts beyond the
// closest hit so far: a ray stops paying once it has hit something, so rays
// through a crowd cost about what rays through an empty map do. Bullet's own
// ray test walks every box along the whole ray. The shapes are tested exactly
// as Bullet's ray test does (rayTestSingle), with the same callback.
void closestRay(btDbvtBroadphase& tree, const btVector3& from, const btVector3& to, RayCallback& cb) {
    const btVector3 delta = to - from;
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    // Box tests in fractions of from -> to, as Bullet's tree walk makes them.
    btVector3 inverse;
    unsigned signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = delta[axis] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / delta[axis];
        signs[axis] = inverse[axis] < btScalar(0);
    }
    // Where the ray enters a node's box (0 when it starts inside); false when it misses it
    // or enters beyond the closest hit so far.
    auto entry = [&](const btDbvtNode* n, btScalar& enter) {
        const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
        if (!btRayAabb2(from, inverse, signs, bounds, enter, 0, cb.m_closestHitFraction)) return false;
        enter = std::max(enter, btScalar(0));
        return true;
    };
    struct Entry {
        const btDbvtNode* node;
        btScalar enter;
    };
    thread_local std::vector<Entry> stack;
    stack.clear();
    auto push = [&](const btDbvtNode* n) {
        btScalar enter;
        if (n && entry(n, enter)) stack.push_back({n, enter});
    };
    push(tree.m_sets[1].m_root);
    push(tree.m_sets[0].m_root);
    if (stack.size() == 2 && stack[1].enter > stack[0].enter) std::swap(stack[0], stack[1]);
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        if (e.enter > cb.m_closestHitFraction) continue;  // a nearer hit came meanwhile
        if (e.node->isinternal()) {
            btScalar enter[2];
            const bool in[2] = {entry(e.node->childs[0], enter[0]), entry(e.node->childs[1], enter[1])};
            // The nearer child goes on top, so it is walked first.
            const int nearer = in[0] && in[1] ? (enter[0] <= enter[1] ? 0 : 1) : (in[0] ? 0 : 1);
            const int farther = 1 - nearer;
            if (in[farther]) stack.push_back({e.node->childs[farther], enter[farther]});
            if (in[nearer]) stack.push_back({e.node->childs[nearer], enter[nearer]});
            continue;
        }
        const auto* proxy = static_cast<const btBroadphaseProxy*>(e.node->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!object || !cb.needsCollision(object->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), cb);
        if (cb.m_closestHitFraction <= 0) return;
    }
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
    closestRay(static_cast<btDbvtBroadphase&>(*w.broadphase), from, to, cb);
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
            const Vector3 lo = FromBt(inv * from);
            const Vector3 ld = FromBt(inv.getBasis() * ToBt(dir));
            float t = 0.0f;
            Vector3 ln;
            if (ExactEntry(p->key, lo, ld, dist * 1.001f, t, ln) && std::abs(t - hit.distance) < 0.05f && t <= dist) {
                hit.distance = t;
                hit.point = origin + dir * t;
                hit.normal = FromBt(pose.getBasis() * ToBt(ln));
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

}  // namespace vex
