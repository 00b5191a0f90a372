// The exact point where a ray enters a collider's shape (it replaces the
// estimate of Bullet's convex ray test), in the shape's own frame.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsShapes.h"

namespace vex::test {
namespace {

ShapeKey BoxKey(float hx, float hy, float hz) { return ShapeKey{static_cast<int>(Collider::Kind::Box), hx, hy, hz}; }
ShapeKey SphereKey(float r) { return ShapeKey{static_cast<int>(Collider::Kind::Sphere), r, 0, 0}; }
// Radius, straight part between the caps, axis.
ShapeKey CapsuleKey(float r, float straight, int axis) {
    return ShapeKey{static_cast<int>(Collider::Kind::Capsule), r, straight, static_cast<float>(axis)};
}

TEST(ShapeTest, ExactEntryPointAndNormal) {
    const float s = std::sqrt(0.5f), r3 = std::sqrt(3.0f);
    struct Case {
        const char* name;
        ShapeKey key;
        Vector3 origin, dir;
        float maxT;
        bool hit;
        float t;
        Vector3 normal;
    };
    const Case cases[] = {
        {"box, straight at a face", BoxKey(1, 2, 3), {-5, 0, 0}, {1, 0, 0}, 10, true, 4, {-1, 0, 0}},
        {"box, from above at the top face", BoxKey(1, 2, 3), {0.5f, 7, -2}, {0, -1, 0}, 10, true, 5, {0, 1, 0}},
        {"box, slanted, x face first", BoxKey(1, 1, 1), {-3, 0, -2.5f}, {s, 0, s}, 10, true, 2 / s, {-1, 0, 0}},
        {"box, parallel to a face and beside it", BoxKey(1, 1, 1), {-5, 1.5f, 0}, {1, 0, 0}, 10, false, 0, {}},
        {"box, too short to reach", BoxKey(1, 1, 1), {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
        {"box, pointing away", BoxKey(1, 1, 1), {-5, 0, 0}, {-1, 0, 0}, 10, false, 0, {}},
        {"box, starting inside", BoxKey(1, 1, 1), {0.5f, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
        {"sphere, through the centre", SphereKey(2), {0, 0, -6}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        // Off-centre by 1 with radius 2: enters at z = -sqrt(3).
        {"sphere, off the centre", SphereKey(2), {1, 0, -6}, {0, 0, 1}, 10, true, 6 - r3, {0.5f, 0, -r3 / 2}},
        {"sphere, grazing past", SphereKey(2), {2.1f, 0, -6}, {0, 0, 1}, 10, false, 0, {}},
        {"sphere, starting inside", SphereKey(2), {0, 0, 1}, {0, 0, 1}, 10, false, 0, {}},
        // Upright capsule: radius 0.5, straight part 1 (caps centred at y = +-0.5).
        {"capsule, side", CapsuleKey(0.5f, 1, 1), {-4, 0.2f, 0}, {1, 0, 0}, 10, true, 3.5f, {-1, 0, 0}},
        {"capsule, top cap from above", CapsuleKey(0.5f, 1, 1), {0, 5, 0}, {0, -1, 0}, 10, true, 4, {0, 1, 0}},
        // Level with the top cap's centre + 0.3: enters the cap 0.4 before its axis, normal (-0.8, 0.6).
        {"capsule, cap", CapsuleKey(0.5f, 1, 1), {-4, 0.8f, 0}, {1, 0, 0}, 10, true, 3.6f, {-0.8f, 0.6f, 0}},
        {"capsule along x, on its end", CapsuleKey(0.5f, 1, 0), {5, 0, 0}, {-1, 0, 0}, 10, true, 4, {1, 0, 0}},
        {"capsule, starting inside", CapsuleKey(0.5f, 1, 1), {0.3f, 0.4f, 0}, {0, 1, 0}, 10, false, 0, {}},
        {"capsule, passing over the top", CapsuleKey(0.5f, 1, 1), {-4, 1.1f, 0}, {1, 0, 0}, 10, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1;
        Vector3 n(0.0f);
        ASSERT_EQ(ExactEntry(c.key, c.origin, c.dir, c.maxT, t, n), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(t, c.t, 1e-4f);
        EXPECT_NEAR(n.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(n.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(n.z, c.normal.z, 1e-4f);
    }
}

TEST(ShapeTest, KeysFollowScaleAndClampDegenerateSizes) {
    const auto box = static_cast<int>(Collider::Kind::Box);
    const auto capsule = static_cast<int>(Collider::Kind::Capsule);
    // Half extents at scale; a negative scale counts as its size.
    EXPECT_EQ(KeyOf(ShapeFields{box, 2, 4, 6}, Vector3(1, -0.5f, 2)), (ShapeKey{box, 1, 1, 6}));
    // A capsule 2 tall with radius 0.5, scaled 2 across: the caps eat all of the height.
    EXPECT_EQ(KeyOf(ShapeFields{capsule, 0.5f, 2, 0, 1}, Vector3(2, 1, 2)), (ShapeKey{capsule, 1, 0, 1}));
    // Zero sizes stay a tiny shape rather than an invalid one.
    const ShapeKey flat = KeyOf(ShapeFields{box, 0, 1, 1}, Vector3(1));
    EXPECT_GT(flat.a, 0.0f);
    EXPECT_LT(flat.a, 1e-3f);
}

}  // namespace
}  // namespace vex::test
