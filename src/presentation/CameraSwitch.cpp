// Two-camera toggle.
#include "presentation/CameraSwitch.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(CameraSwitch, Component) {
    t.field("cam1", &CameraSwitch::cam1);
    t.field("cam2", &CameraSwitch::cam2);
    t.method("Toggle", &CameraSwitch::Toggle);
}

// The state of cam1 is read before it changes, because cam2 must receive the old value. With both
// active, the first call leaves only cam2.
void CameraSwitch::Toggle() {
    GameObject* a = cam1.get();
    GameObject* b = cam2.get();
    const bool firstActive = a && a->activeSelf();
    if (a) a->SetActive(!firstActive);
    if (b) b->SetActive(firstActive);
}

}  // namespace vex
