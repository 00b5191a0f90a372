// A sphere in its object's local space: centre and radius.
#pragma once

#include "platform/physics/Collider.h"

namespace vex {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Kind kind() const override { return Kind::Sphere; }
};

}  // namespace vex
