// The physics debug view: collider outlines, trigger volumes, this frame's
// rays and the lines other systems add (agent paths).
#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace vex {

// The function is kept and called at every debugLines(), so whatever it captures must stay alive
// as long as the world may call it.
void PhysicsWorld::addDebugSource(std::function<void(DebugLines&)> source) {
    impl_->debugSources.push_back(std::move(source));
}

namespace {
// Draws 16 chords around c. The ring is round only if u and v are perpendicular unit vectors, and
// it lies in their plane.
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
        // Sizes below come from the key the shape is made from, so a collider without a shape has
        // nothing to draw.
        if (!p->shape) continue;
        const auto kind = c.isTrigger ? DebugLine::Kind::Trigger : DebugLine::Kind::Collider;
        const Color col = c.isTrigger ? trig : solid;
        const Vector3 o = c.worldCenter();
        const Quaternion r = c.transform().rotation();
        // The key's sizes already include the object's scale, so only rotation and centre are
        // applied here.
        const ShapeKey& k = p->key;
        switch (c.kind()) {
            case Collider::Kind::Box: {
                Vector3 corner[8];
                // Bits 0, 1 and 2 of i choose the sign along x, y and z: corner 5 (binary 101) is
                // +a, -b, +c.
                for (int i = 0; i < 8; ++i)
                    corner[i] = o + r * Vector3((i & 1) ? k.a : -k.a, (i & 2) ? k.b : -k.b, (i & 4) ? k.c : -k.c);
                // An edge joins corners that differ in one bit and is drawn from the end where
                // that bit is clear, giving 12 edges once each. Corner 5 adds only 5 to 7.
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
                // For a capsule the key's c holds the axis index, and u and v take the other two
                // axes in turn: axis 1 (Y) gives u = Z and v = X.
                const int axis = static_cast<int>(k.c);
                Vector3 along(0.0f), u(0.0f), v(0.0f);
                along[axis] = 1;
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                along = r * along;
                u = r * u;
                v = r * v;
                // Here b is the distance between the cap centres, not the total height.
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
    // Sources receive the list already filled, so they must only append to it.
    for (auto& source : impl_->debugSources) source(out);
    return out;
}

}  // namespace vex
