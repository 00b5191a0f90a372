// Two-finger zoom of the main camera: only with exactly two touches in the
// lowest fifth of the screen; the field of view stays within 25..60 degrees.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class PinchZoom : public Component {
public:
    float perspectiveZoomSpeed = 2.5f;
    float orthoZoomSpeed = 2.5f;
    bool currentZooming = false;  // a pinch is in progress this frame

    void Update() override;
};

}  // namespace vex
