// Keeps the third-person camera out of walls: every frame it casts a ray from
// the pivot to where the camera should hang and, when something solid lies
// between, pulls the camera in front of it at once; once the way is clear it
// eases back out. While pulled in, the camera keeps looking at the point it
// looks at from its full distance (just below the pivot, on her), so she stays
// in the picture with her back to a wall. Sits on "FINAL_Camera"; the stealth-kill cameras switch it
// off (disable the component) during a kill.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class CameraWallGuard : public Component {
public:
    Ref<GameObject> pivot;               // the turned pivot (default: child "GameObjectPivot")
    Ref<GameObject> cameraObject;        // the camera hanging from it (default: descendant "MainCamera")
    float wallMargin = 0.1f;             // distance kept in front of a wall
    float closestDistance = 0.5f;        // never nearer to the pivot than this
    float returnTime = 0.4f;             // seconds to ease back to the full distance
    std::string dontClipTag = "Player";  // objects (and their children) that never push the camera
    bool keepAim = true;                 // pulled in, still look at where the full distance looks

    void Start() override;
    void LateUpdate() override;

    // Distance from the pivot the camera is held at (the full distance when clear).
    float currentDistance() const { return current_; }
    bool clipping() const { return clipping_; }

private:
    // Distance to the first solid obstacle along the ray, or `length` when clear.
    float obstacleDistance(const Vector3& origin, const Vector3& dir, float length) const;
    Vector3 restLocal_{0, 0, 0};  // the camera's authored local position
    Quaternion restLocalRotation_{1, 0, 0, 0};
    bool haveRest_ = false;
    float current_ = 0.0f;
    bool clipping_ = false;
};

}  // namespace vex
