// Spins its object about the vertical axis at 100 degrees per second of game
// time, starting from the Euler angles it had at start.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Rotate : public Component {
public:
    Vector3 angle{0, 0, 0};  // Euler degrees, x y z

    void Start() override;
    void Update() override;
};

}  // namespace vex
