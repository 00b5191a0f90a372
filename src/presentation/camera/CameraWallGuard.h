// Keeps the third-person camera out of walls without collapsing into her:
// every frame it casts rays from the pivot (her head) to where the camera
// should hang and, when something solid lies between, first tries the same
// distance from higher up (and, in a low tube, from lower down) and takes the
// nearest way round that leaves `minDistance` between her head and the camera;
// only when none does is the camera pulled in front of the wall, and then her
// body is hidden while the camera is nearer than `fadeDistance`. The camera
// never passes a wall: it is pulled in at once and eases back out. Away from
// its authored place it keeps looking at the point it looks at from there
// (just below the pivot, on her), so a risen camera pitches down onto her. Sits on "FINAL_Camera"; the stealth-kill
// cameras switch it off (disable the component) during a kill.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class CameraWallGuard : public Component {
public:
    Ref<GameObject> pivot;               // the turned pivot (default: child "GameObjectPivot")
    Ref<GameObject> cameraObject;        // the camera hanging from it (default: descendant "MainCamera")
    float wallMargin = 0.1f;             // distance kept in front of a wall
    float closestDistance = 0.5f;        // never nearer to the pivot than this (inside a wall's reach)
    float minDistance = 1.5f;            // the distance from her head a way round must leave
    float maxRise = 60.0f;               // degrees the camera may rise above its authored line
    float maxDrop = 24.0f;               // degrees it may sink below it (low tubes)
    float swingRate = 160.0f;            // degrees per second it swings towards the chosen line
    float fadeDistance = 1.0f;           // nearer than this to her head, her body is hidden
    float returnTime = 0.4f;             // seconds to ease back to the full distance
    std::string dontClipTag = "Player";  // objects (and their children) that never push the camera
    bool keepAim = true;                 // pulled in, still look at where the full distance looks

    void Start() override;
    void LateUpdate() override;

    // Distance from the pivot the camera is held at (the full distance when clear).
    float currentDistance() const { return current_; }
    bool clipping() const { return clipping_; }
    // Degrees the camera hangs above (positive) or below its authored line.
    float swing() const { return swing_; }
    bool bodyHidden() const { return !hidden_.empty(); }

    void OnDisable() override;

private:
    // Clear reach (minus the margin, at most `full`) along the authored line turned up by `degrees`.
    float reachAt(const Vector3& origin, const Vector3& dir, const Vector3& axis, float degrees, float full) const;
    void hideBody(bool hide);
    std::vector<Ref<Component>> hidden_;  // her renderers this guard switched off
    float swing_ = 0.0f;
    // Distance to the first solid obstacle along the ray, or `length` when clear.
    float obstacleDistance(const Vector3& origin, const Vector3& dir, float length) const;
    Vector3 restLocal_{0, 0, 0};  // the camera's authored local position
    Quaternion restLocalRotation_{1, 0, 0, 0};
    bool haveRest_ = false;
    float current_ = 0.0f;
    bool clipping_ = false;
};

}  // namespace vex
