// Debug view data: coloured line segments of colliders, triggers, rays cast
// this frame and agent paths, for a renderer to draw. Data only.
#pragma once

#include <vector>

#include "platform/scene/Math.h"

namespace vex {

struct DebugLine {
    enum class Kind { Collider, Trigger, Ray, RayHit, AgentPath };
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    Color color;
    Kind kind = Kind::Collider;
};

using DebugLines = std::vector<DebugLine>;

}  // namespace vex
