// Turning a camera pivot by dragging on the right half of the screen, like a
// joystick: the turn rate grows with the distance from where the drag began.
// MoveCamera, MoveCameraBackup and MoveCameraCat differ only in their guards.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class PinchZoom;

class TouchTurnRig : public Component {
public:
    Vector3 mouseOrigin0{0, 0, 0};  // screen position where the current drag began
    bool activatedFirst = true;     // the drag uses the first touch
    Ref<PinchZoom> pinchZoom;       // found on "MainCamera" at start

    void Update() override;

protected:
    virtual float rigTurnSpeed() const = 0;
    virtual bool stopsWhilePinching() const = 0;
    // Checked after the drag origin is tracked (the quest panel of MoveCamera).
    virtual bool blockedAfterTracking() const { return false; }
    void findPinchZoom();
};

}  // namespace vex
