// A box collider that never touches the player: at start it stops contacts
// between the box collider on its own object and the capsule of "Player".
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class IgnoreCollisionWithPlayer : public Component {
public:
    void Start() override;
};

}  // namespace vex
