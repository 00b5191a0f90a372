// Turns the cat's security-camera pivot ("SecurityCameraPivot") by touch
// while that view is up (the component is enabled only then); stops only
// while the game is paused.
#pragma once

#include "presentation/camera/TouchTurnRig.h"

namespace vex {

class MoveCameraCat : public TouchTurnRig {
public:
    static float turnSpeed;  // shared by every MoveCameraCat

protected:
    float rigTurnSpeed() const override { return turnSpeed; }
    bool stopsWhilePinching() const override { return false; }
};

}  // namespace vex
