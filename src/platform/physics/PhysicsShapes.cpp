// Collider shapes: their Bullet form at the object's scale, and the exact
// ray entry that corrects Bullet's convex ray test.
#include "platform/physics/PhysicsShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace vex {

namespace {
// Floor for extents and radii, so a zero size or scale still gives a shape with some volume.
constexpr float kMinSize = 1e-4f;
}  // namespace

ShapeFields FieldsOf(const Collider& c) { return FieldsOf(c, c.kind()); }

// The kind must match the collider's real type, as the casts are unchecked. Fields a kind does not
// use keep their defaults and so never make two results differ.
ShapeFields FieldsOf(const Collider& c, Collider::Kind kind) {
    ShapeFields f;
    f.kind = static_cast<int>(kind);
    switch (kind) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            f.a = box.size.x;
            f.b = box.size.y;
            f.c = box.size.z;
            break;
        }
        case Collider::Kind::Sphere:
            f.a = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            f.a = cap.radius;
            f.b = cap.height;
            f.direction = cap.direction;
            break;
        }
    }
    return f;
}

// Signs are dropped, so a mirrored object gets the same key. A box of size 2 at scale 3 has a half
// extent of 3.
ShapeKey KeyOf(const ShapeFields& f, const Vector3& lossyScale) {
    const Vector3 s(std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z));
    ShapeKey k;
    k.kind = f.kind;
    switch (static_cast<Collider::Kind>(f.kind)) {
        case Collider::Kind::Box:
            k.a = std::max(kMinSize, std::abs(f.a) * s.x * 0.5f);
            k.b = std::max(kMinSize, std::abs(f.b) * s.y * 0.5f);
            k.c = std::max(kMinSize, std::abs(f.c) * s.z * 0.5f);
            break;
        case Collider::Kind::Sphere:
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 1)
            // becomes 1.
            k.a = std::max(kMinSize, std::abs(f.a) * std::max({s.x, s.y, s.z}));
            break;
        case Collider::Kind::Capsule: {
            // Clamped because it indexes the scale; the remainders below pick the other two axes,
            // so axis 1 gives 2 and 0.
            const int axis = std::clamp(f.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            k.a = std::max(kMinSize, std::abs(f.a) * across);
            const float h = std::abs(f.b) * along;
            // The height includes both caps: height 2 with radius 0.5 leaves 1, while height 0.8
            // leaves 0, which makes a sphere.
            k.b = std::max(0.0f, h - 2.0f * k.a);  // straight part between the caps
            k.c = static_cast<float>(axis);
            break;
        }
    }
    return k;
}

// The key already carries the scale, so no local scaling is set on the shape. The caller owns the
// result, which is null for an unknown kind.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (static_cast<Collider::Kind>(k.kind)) {
        case Collider::Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(k.a, k.b, k.c));
        case Collider::Kind::Sphere:
            return std::make_unique<btSphereShape>(k.a);
        case Collider::Kind::Capsule:
            // The axis was stored from a small whole number, so comparing floats exactly works.
            // Axis 1 falls to the plain capsule, which runs along Y.
            if (k.c == 0.0f) return std::make_unique<btCapsuleShapeX>(k.a, k.b);
            if (k.c == 2.0f) return std::make_unique<btCapsuleShapeZ>(k.a, k.b);
            return std::make_unique<btCapsuleShape>(k.a, k.b);
    }
    return nullptr;
}

// Works in the shape's unscaled local frame. The direction must have unit length, since the sphere
// and cap equations leave out its square; t and n are written just when the result is true.
bool ExactEntry(const ShapeKey& k, const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) {
    switch (static_cast<Collider::Kind>(k.kind)) {
        case Collider::Kind::Box: {
            const float half[3] = {k.a, k.b, k.c};
            // The ray is inside the box once it has entered all three slabs and before it leaves
            // the first. From (-3, 0, 0) along +x with half extents of 1, the x slab spans 2 to 4,
            // so t is 2 and the normal (-1, 0, 0).
            float tmin = 0.0f, tmax = maxT;
            int axis = -1;
            float sign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to a slab would divide by almost zero. It either misses outright
                // or is not limited by this axis.
                if (std::abs(d[i]) < 1e-12f) {
                    if (o[i] < -half[i] || o[i] > half[i]) return false;
                    continue;
                }
                float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
                // Going up the axis, the ray enters through the lower face, whose normal is
                // negative; the swap marks the opposite direction.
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
            n = Vector3(0.0f);
            n[axis] = sign;
            return true;
        }
        case Collider::Kind::Sphere: {
            // From (0, 0, -3) along +z with radius 1, b is -3, c is 8 and disc is 1, so t is 2. A
            // negative c means the ray starts inside.
            const float b = glm::dot(o, d), c = glm::dot(o, o) - k.a * k.a;
            const float disc = b * b - c;
            if (c < 0.0f || disc < 0.0f) return false;
            t = -b - std::sqrt(disc);
            // A negative root lies behind the start.
            if (t < 0.0f || t > maxT) return false;
            n = glm::normalize(o + d * t);
            return true;
        }
        case Collider::Kind::Capsule: {
            const int axis = std::clamp(static_cast<int>(k.c), 0, 2);
            const float r = k.a, h = k.b * 0.5f;
            // Inside when the nearest point of the core segment is within the radius.
            Vector3 nearest(0.0f);
            nearest[axis] = std::clamp(o[axis], -h, h);
            if (glm::dot(o - nearest, o - nearest) < r * r) return false;
            // Starts beyond the reach, so it doubles as the mark for no hit in the final test.
            float best = maxT + 1.0f;
            Vector3 bestN(0.0f);
            // Side of the cylinder between the caps.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Squared length of the direction across the axis. Near zero the ray runs along the
            // capsule, and just the end spheres can be hit.
            const float a2 = d[u] * d[u] + d[v] * d[v];
            if (a2 > 1e-12f) {
                const float b = o[u] * d[u] + o[v] * d[v];
                const float c = o[u] * o[u] + o[v] * o[v] - r * r;
                const float disc = b * b - a2 * c;
                if (disc >= 0.0f) {
                    const float tc = (-b - std::sqrt(disc)) / a2;
                    const float along = o[axis] + d[axis] * tc;
                    // The cylinder is endless in the equation, so a hit beyond the straight part
                    // is left to the end spheres.
                    if (tc >= 0.0f && along >= -h && along <= h) {
                        best = tc;
                        bestN = o + d * tc;
                        bestN[axis] = 0.0f;
                    }
                }
            }
            // The two end spheres.
            for (float end : {-h, h}) {
                // Moves the start so that this end sphere sits at the origin, then solves as for a
                // sphere. The part of it buried in the cylinder cannot win, because a ray from
                // outside meets the capsule's surface earlier.
                Vector3 oc = o;
                oc[axis] -= end;
                const float b = glm::dot(oc, d), c = glm::dot(oc, oc) - r * r;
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
            n = glm::normalize(bestN);
            return true;
        }
    }
    return false;
}

}  // namespace vex
