// Trigger volumes and the pair filter: which Bullet pairs may meet, and the
// enter / exit events delivered from the contacts of each step.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

namespace vex {

namespace {

// Decides which object pairs Bullet may pair up, and turns the contacts of each step into enter
// and exit calls. TagObject writes two integers on every Bullet object it is given; the pair
// filter and the dispatcher decide mostly from those, so tags must be current before pairs are
// judged. updateTriggers reduces the contact manifolds to a sorted list of collider pairs, merges
// it with the overlaps map kept from earlier steps, and calls handlers through deliver only once
// the map is up to date. exitsOf ends one collider's overlaps outside that pass, using the same
// map.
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
        // Bullet's default for this index is -1, which has every bit set and would pass the
        // trigger mask, hence the sign tests. The base test refuses a pair when neither object is
        // active.
        const int fa = a->getUserIndex2(), fb = b->getUserIndex2();
        if (((fa | fb) & kTagTrigger) && fa >= 0 && fb >= 0) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

}  // namespace

// The filter keeps a bare pointer to w, so it must not be used after w is gone.
std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld::Impl& w) {
    return std::make_unique<Filter>(&w);
}

std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration* config) {
    return std::make_unique<Dispatcher>(config);
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    const PhysicsNode* n = NodeOf(o);
    if (!n) return nullptr;
    if (!n->isBody) return static_cast<const ColliderProxy*>(n)->collider;
    const auto* b = static_cast<const BodyProxy*>(n);
    // An index outside the children names no child, so it is resolved only when there is no
    // choice: -1 on a body with one child gives that child, on a body with three gives null, and
    // updateTriggers skips the contact.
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

// The first index is the tag of the attached body, shared by all parts of it, or -1 without one.
// The second is zero or more, which marks the object as ours. Both are copies, so call this again
// when the attachment, trigger or kinematic state changes.
void TagObject(btCollisionObject& o, const PhysicsNode& n) {
    o.setUserIndex(n.attached ? n.attached->bodyTag : -1);
    int flags = n.trigger ? kTagTrigger : 0;
    if (n.isBody && !static_cast<const BodyProxy&>(n).kinematic) flags |= kTagDynamicBody;
    o.setUserIndex2(flags);
}

bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const int fa = a->getUserIndex2(), fb = b->getUserIndex2();
    if (fa < 0 || fb < 0) return false;  // not one of ours
    const int ba = a->getUserIndex(), bb = b->getUserIndex();
    // -1 means no body, so two equal values of -1 don't count as parts of one.
    if (ba >= 0 && ba == bb) return false;  // parts of one body
    if ((fa | fb) & kTagTrigger) {
        if (ba < 0 && bb < 0) return false;  // two static volumes never meet
    } else if (!((fa | fb) & kTagDynamicBody)) {
        return false;
    }
    // With nothing ignored the tags alone decide, without looking up nodes or building lists.
    if (jointIgnored.empty() && ignored.empty()) return true;
    const PhysicsNode* na = NodeOf(a);
    const PhysicsNode* nb = NodeOf(b);
    if (!jointIgnored.empty() && na->attached && nb->attached) {
        const BodyProxy* x = na->attached;
        const BodyProxy* y = nb->attached;
        // The lookup puts the smaller pointer first, so entries must be stored in that order too.
        if (jointIgnored.count(x < y ? std::make_pair(x, y) : std::make_pair(y, x))) return false;
    }
    // Ignoring is recorded per collider but decided here per object: for a body of three colliders
    // against one of two, a single ignored pair among the six combinations rejects the whole pair.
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
    // Handlers can add or destroy components, so the loop runs over a copied list of handles and
    // asks each one, and the other collider, again before every call.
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
    // Entries leave the map before any handler runs, so a handler that changes the overlaps cannot
    // upset the iteration, and it already sees the pair as ended.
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
    // This step's trigger contacts, as plain pointers: handles are made only
    // for pairs that begin.
    seen.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((a->getUserIndex2() | b->getUserIndex2()) & kTagTrigger)) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps contact points for shapes that are near but still apart; a positive
            // distance is such a gap, not a touch.
            if (pt.getDistance() > 0.0f) continue;
            Collider* ca = colliderOf(a, pt.m_index0);
            Collider* cb = colliderOf(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (!ca->isTrigger && !cb->isTrigger) continue;
            // The trigger first, so its own object hears of the contact first.
            if (!ca->isTrigger) std::swap(ca, cb);
            seen.push_back(Contact{PairKey(*ca, *cb), ca, cb});
        }
    }
    // One entry per pair, the first contact's order kept.
    std::stable_sort(seen.begin(), seen.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    seen.erase(std::unique(seen.begin(), seen.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
               seen.end());
    std::vector<Overlap> exits, enters;
    auto it = overlaps.begin();
    // Both sequences are sorted by key, so one walk finds all changes. With keys written as
    // numbers, overlaps {2, 5} and seen {5, 7} give an exit for 2, nothing for 5 and an enter for
    // 7.
    for (size_t i = 0; it != overlaps.end() || i < seen.size();) {
        if (i == seen.size() || (it != overlaps.end() && it->first < seen[i].key)) {
            exits.push_back(it->second);
            it = overlaps.erase(it);
        } else if (it == overlaps.end() || seen[i].key < it->first) {
            Overlap o{Ref<Collider>(seen[i].a), Ref<Collider>(seen[i].b)};
            // The new entry lands just before the old position, so stepping past it returns to the
            // entry still to be compared, or to the end.
            it = std::next(overlaps.emplace_hint(it, seen[i].key, o));
            enters.push_back(std::move(o));
            ++i;
        } else {
            ++it;
            ++i;
        }
    }
    // The map already holds the new state here, and exits go out before enters.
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

}  // namespace vex
