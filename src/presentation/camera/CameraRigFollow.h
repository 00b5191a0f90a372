// Carries the third-person rig with the player. Sits on the rig's root
// ("FINAL_Camera") and moves only the root's position: the pivot below it
// keeps its touch turning (MoveCamera) and its crawl height (its local y), the
// camera keeps its zoom, and the wall guard, which runs after it in the same
// late step, places the camera from the pivot where the root has just gone.
//
// The player moves in physics steps (50 a second) while frames come at the
// display's rate, so the root eases after her with a critically damped spring
// instead of copying her position: the picture glides rather than stepping
// with the physics. The lag the spring leaves at a run is capped by `maxLag`,
// and a jump of more than `snapDistance` (a teleport, the scene start) is
// followed at once.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class CameraRigFollow : public Component {
public:
    Ref<GameObject> target;     // whom to follow (default: the object "Player")
    Vector3 offset{0, 0, 0};    // added to her position (world axes)
    float smoothTime = 0.06f;   // seconds the spring takes to close most of a gap
    float maxLag = 0.4f;        // never further from her than this (metres)
    float snapDistance = 4.0f;  // a larger jump is followed at once
    bool followHeight = true;   // false: the root keeps its own height

    void Start() override;
    void LateUpdate() override;

    // Puts the rig on the target at once (scene start, teleports).
    void snapToTarget();
    // Where the rig's root is heading this frame.
    bool targetPosition(Vector3& out);

private:
    Vector3 velocity_{0, 0, 0};
    bool placed_ = false;
};

}  // namespace vex
