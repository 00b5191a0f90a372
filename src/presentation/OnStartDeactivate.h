// Hides its own object when it starts (objects that are visible in the scene
// data for editing but not in play).
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class OnStartDeactivate : public Component {
public:
    void Start() override;
};

}  // namespace vex
