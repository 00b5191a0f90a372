// A door driven by one legacy clip, "Take 001", played forwards to open and
// backwards to close (gates, counter doors, lockable windows). Closing a door
// that is still swinging reverses it from where it is.
#pragma once

#include <string>

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"

namespace vex {

class Transform;

class AnimationsDynamic : public Component {
public:
    Ref<Animation> doorAnimation;
    bool Opened = false;

    void Start() override;

    // Plays the door's sound (by the door's name) and opens or closes.
    void toggleDoor(Transform* door);
    void OpenDoor();
    void CloseDoor();

    // For bindings and scripts: the door object by name ("" = this object).
    void toggleDoorNamed(const std::string& doorName);
};

}  // namespace vex
