// A hinged door of the door kit (tag "HQDoor", the school's staff-room and
// office doors): the leaf swings `openAngle` degrees about its hinge (this
// object's vertical axis) in `swingSeconds`, and back. The interaction prompt
// opens it when closed and closes it when open.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class HQDoorKit : public Component {
public:
    float openAngle = 90.0f;
    float swingSeconds = 0.8f;
    bool isOpen = false;

    void Start() override;
    void Update() override;

    void OpenDoor();
    void CloseDoor();
    // Opens a closed door and closes an open one.
    void ToggleDoor();
    // 0 closed … 1 fully open, as the leaf stands now.
    float openAmount() const { return amount_; }

private:
    void pose();
    Quaternion closed_ = math::Identity();
    float amount_ = 0.0f;
    bool started_ = false;
};

}  // namespace vex
