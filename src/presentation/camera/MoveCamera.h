// Turns the third-person camera pivot ("GameObjectPivot") by touch; stops
// while the game is paused, while pinch-zooming and while the quest panel is shown.
#pragma once

#include "presentation/camera/TouchTurnRig.h"

namespace vex {

class MoveCamera : public TouchTurnRig {
public:
    static float turnSpeed;   // shared by every MoveCamera
    Ref<GameObject> questUI;  // the quest panel

    void Start() override { findPinchZoom(); }

protected:
    float rigTurnSpeed() const override { return turnSpeed; }
    bool stopsWhilePinching() const override { return true; }
    bool blockedAfterTracking() const override { return questUI && questUI->activeInHierarchy(); }
};

}  // namespace vex
