// Releases the movement stick every physics step while the player must not
// walk: the stick's object is inactive, the game is paused, or she sits,
// bathes or performs a stealth kill.
#pragma once

#include "platform/input/TouchStick.h"
#include "platform/scene/Component.h"

namespace vex {

class JoystickHelper : public Component {
public:
    Ref<GameObject> mobileJoystick;  // the scene object of the movement stick
    Ref<TouchStick> uJ;              // the stick widget

    void FixedUpdate() override;
};

}  // namespace vex
