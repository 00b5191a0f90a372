// Holds the animator on its object in one state, for showcase and test scenes:
// plays `state` at start, keeps the "Forward" parameter at `forward` (when the
// controller has one) and plays a finished one-shot state again after
// `pause` seconds.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class PoseHold : public Component {
public:
    std::string state;
    float forward = 0.0f;
    float pause = 1.0f;

    void Start() override;
    void Update() override;

private:
    float waited_ = 0.0f;
};

}  // namespace vex
