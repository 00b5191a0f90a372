// Two-finger zoom of the skill-tree camera: spreading the fingers narrows the
// field of view, kept within 25..115 degrees. While two fingers are down the
// shared zooming flag is set, which stops the panning.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class PinchZoomSkillTree : public Component {
public:
    float perspectiveZoomSpeed = 2.5f;
    float orthoZoomSpeed = 2.5f;
    float zoomSpeed = 3.0f;
    float smartphoneMultiplicator = 40.0f;
    bool currentZooming = false;

    static constexpr float kMinFieldOfView = 25.0f;
    static constexpr float kMaxFieldOfView = 115.0f;

    void Update() override;
};

}  // namespace vex
