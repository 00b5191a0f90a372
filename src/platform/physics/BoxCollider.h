// An axis-aligned box in its object's local space: centre and size.
#pragma once

#include "platform/physics/Collider.h"

namespace vex {

class BoxCollider : public Collider {
public:
    Vector3 size{1.0f};
    Kind kind() const override { return Kind::Box; }
};

}  // namespace vex
