// A capsule in its object's local space: centre, radius, total height (caps
// included) and the axis it stands along (0 = X, 1 = Y, 2 = Z).
#pragma once

#include "platform/physics/Collider.h"

namespace vex {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Kind kind() const override { return Kind::Capsule; }
};

}  // namespace vex
