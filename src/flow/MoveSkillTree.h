// Pans the skill-tree picture with the finger: every moving touch shifts the
// object's local position by its movement (x 0.7 x 350 x frame time), unless
// the game is paused or a pinch zoom is running.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class MoveSkillTree : public Component {
public:
    // Kept for the scene data; the panning does not use them.
    Vector3 mouseOrigin0{0, 0, 0};
    Vector3 mouseOrigin1{0, 0, 0};
    bool toDoList = false;
    bool pinchZoom = false;
    bool activatedFirst = false;

    static constexpr float kSpeed = 0.7f * 350.0f;

    void Update() override;
};

}  // namespace vex
