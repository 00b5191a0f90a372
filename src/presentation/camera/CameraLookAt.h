// Keeps its object pointed at a target every frame.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class CameraLookAt : public Component {
public:
    Ref<GameObject> target;

    void Update() override;
};

}  // namespace vex
