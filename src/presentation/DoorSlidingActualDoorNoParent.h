// Marks a door leaf whose door component is on the leaf itself; `easyLocked`
// says its lock can be picked (the interaction prompts clear it when picked).
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class DoorSlidingActualDoorNoParent : public Component {
public:
    bool easyLocked = false;

    void Start() override;
};

}  // namespace vex
