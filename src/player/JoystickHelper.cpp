// Holding the movement stick released while walking is not allowed.
#include "player/JoystickHelper.h"

#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(JoystickHelper, Component) {
    t.field("mobileJoystick", &JoystickHelper::mobileJoystick);
    t.field("uJ", &JoystickHelper::uJ);
}

void JoystickHelper::FixedUpdate() {
    if (!uJ && mobileJoystick) uJ = mobileJoystick->GetComponentInChildren<TouchStick>(true);
    if (!uJ) return;
    // A stick object that was never assigned counts as present; only an inactive one releases.
    const bool stickHidden = mobileJoystick && !mobileJoystick->activeInHierarchy();
    if (stickHidden || InputFlags::gameIsPausedExtern || InputFlags::playerIsCurrentlySitting ||
        InputFlags::playerIsCurrentlyDoingStealthKill || InputFlags::playerIsCurrentlyDoingBath)
        uJ->Release();
}

}  // namespace vex
