// A second variant of the touch turning: stops while the game is paused and
// while pinch-zooming.
#pragma once

#include "presentation/camera/TouchTurnRig.h"

namespace vex {

class MoveCameraBackup : public TouchTurnRig {
public:
    static float turnSpeed;  // shared by every MoveCameraBackup

    void Start() override { findPinchZoom(); }

protected:
    float rigTurnSpeed() const override { return turnSpeed; }
    bool stopsWhilePinching() const override { return true; }
};

}  // namespace vex
