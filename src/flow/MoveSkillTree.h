// Pans the skill-tree picture with the finger: every moving touch shifts the
// object's local position by its movement (x 0.7 x 350 x frame time), unless
// the game is paused or a pinch zoom is running. The picture is measured in
// canvas pixels (the scene places the camera so that one unit at the
// picture's depth is one screen pixel); with `pictureSize` set, the pan is
// clamped so the picture always covers the screen (or stays centred on it
// when zoomed out further than the picture reaches).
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

    // The picture's size and its centre in the object's own coordinates, in canvas pixels.
    Vector2 pictureSize{0, 0};
    Vector2 pictureCentre{0, 0};

    static constexpr float kSpeed = 0.7f * 350.0f;

    void Update() override;
    // Moves the object back so the main camera sees only the picture (nothing without a picture size).
    void clampToPicture();
};

}  // namespace vex
