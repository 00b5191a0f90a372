// Collider shapes as the world sees them: the fields a shape is made from,
// its world-scaled dimensions, and the exact point where a ray enters it.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Math.h"

namespace vex {

// A collider's own shape fields, to notice edits without rebuilding.
struct ShapeFields {
    int kind = -1;
    float a = 0, b = 0, c = 0;  // box size, sphere radius, capsule radius / height
    int direction = 0;
    bool operator==(const ShapeFields&) const = default;
};
ShapeFields FieldsOf(const Collider& c);
// The same for a collider whose kind is known (a collider never changes kind).
ShapeFields FieldsOf(const Collider& c, Collider::Kind kind);

// World-scaled shape dimensions: box half extents; sphere radius; capsule
// radius, straight part between the caps and axis (0, 1, 2 as a float).
struct ShapeKey {
    int kind = -1;
    float a = 0, b = 0, c = 0;
    bool operator==(const ShapeKey&) const = default;
};
ShapeKey KeyOf(const ShapeFields& f, const Vector3& lossyScale);

// Where a ray from `origin` along the unit `dir` first enters the shape
// centred at the origin of its local frame, within maxT: distance and
// outward normal. False when it misses, or starts inside (a ray from inside
// does not hit the shape it starts in).
bool ExactEntry(const ShapeKey& k, const Vector3& origin, const Vector3& dir, float maxT, float& t, Vector3& normal);

}  // namespace vex
