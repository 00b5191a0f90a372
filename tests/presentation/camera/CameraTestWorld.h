// A small third-person camera rig for the camera tests.
#pragma once

#include <gtest/gtest.h>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "presentation/camera/PinchZoom.h"

namespace vex::test {

// The run-state flags the rigs read, at their initial values.
inline void ResetRunFlags() {
    AllStaticMemberVariable::gameIsPaused = false;
    AllStaticMemberVariable::noStealthKillCamera = true;
    AllStaticMemberVariable::startStealthCameraMoving = false;
    AllStaticMemberVariable::boolKirelHasKatanaEquipped = false;
    InputFlags::currentlyZoomingExtern = false;
}

// Yaw of a pivot in degrees, from its forward direction.
inline float Yaw(const Transform& t) {
    const Vector3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}
inline float Pitch(const Transform& t) { return glm::degrees(std::asin(glm::clamp(t.forward().y, -1.0f, 1.0f))); }

struct CameraWorld {
    CameraWorld() { ResetRunFlags(); }

    Engine engine;
    Input& in = engine.system<Input>();

    // "MainCamera" (tagged, with a camera and pinch zoom), created first so its
    // zoom runs before the pivots in a frame.
    PinchZoom& mainCamera(float fov = 45.0f) {
        GameObject* o = engine.CreateGameObject("MainCamera");
        o->setTag("MainCamera");
        o->AddComponent<Camera>()->fieldOfView = fov;
        return *o->AddComponent<PinchZoom>();
    }
    Camera& camera() { return *engine.Find("MainCamera")->GetComponent<Camera>(); }
    template <class Rig>
    Rig& pivot(const std::string& name = "GameObjectPivot") {
        if (!engine.Find("MainCamera")) mainCamera();
        return *engine.CreateGameObject(name)->AddComponent<Rig>();
    }

    // Touches in the game's screen pixels (bottom-left origin), 1280 x 720.
    void down(int id, Vector2 p) { in.PointerDown(id, Vector2(p.x, 720 - p.y)); }
    void move(int id, Vector2 p) { in.PointerMove(id, Vector2(p.x, 720 - p.y)); }
    void up(int id, Vector2 p) { in.PointerUp(id, Vector2(p.x, 720 - p.y)); }
};

}  // namespace vex::test
