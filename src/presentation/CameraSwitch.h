// Switches between two camera objects: Toggle() shows cam2 while cam1 is
// active, otherwise cam1.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class CameraSwitch : public Component {
public:
    Ref<GameObject> cam1;
    Ref<GameObject> cam2;

    void Toggle();
};

}  // namespace vex
