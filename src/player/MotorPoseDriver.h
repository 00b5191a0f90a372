// Drives a motor that nothing else moves (the start screen's posed characters,
// the cat while it has no navigation driver): every physics step it calls the
// motor's Move with no movement, so the motor copies its pose flags (a salute,
// a sitting pose ...) into the animator and clears its one-shot flags as the
// animator reaches their states. It stands down on an object whose motor has
// its own driver (player input or a navigation driver).
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class MotorPoseDriver : public Component {
public:
    void FixedUpdate() override;
};

}  // namespace vex
